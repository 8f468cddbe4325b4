# SPDX-License-Identifier: GPL-3.0-or-later
# Installation (GNUInstallDirs places) and the Debian package built by `cpack`.
# The program itself is installed by app/CMakeLists.txt; here come its man page, the manual
# for parents and the licence statement (Debian's machine-readable copyright file), and the
# package description.
install(FILES ${PROJECT_SOURCE_DIR}/doc/quizl.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/doc/manual.doc ${PROJECT_SOURCE_DIR}/doc/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quizl)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The project has no mail address: the maintainer is named without one (dpkg accepts that).
set(CPACK_PACKAGE_CONTACT "QUIZZLEWHIMSIES developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen arithmetic drill for children")
set(CPACK_PACKAGE_DESCRIPTION
    "QUIZZLEWHIMSIES drills addition, subtraction, multiplication and division on an
80x25 text screen: show all problems, practise without limit, or go for a prize
against the clock and onto the board of the last five winners. Settings and the
board live in SYS.CFG in the directory where it is started.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies (the C library, ncursesw) come from dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded only when first needed: ALSA by the speaker at the first tone (without it tones fall
# back to the bell), CUPS by the printer (without it only a printer device path can print).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libasound2, libcups2")
set(CPACK_STRIP_FILES ON)
include(CPack)
