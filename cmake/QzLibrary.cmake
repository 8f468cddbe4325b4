# SPDX-License-Identifier: GPL-3.0-or-later
# qz_library(NAME GLOB [EXCLUDE regex]): a static library of the sources the glob finds,
# less those matching the regex (an interface library while a folder has none yet).
function(qz_library name glob)
  cmake_parse_arguments(ARG "" "EXCLUDE" "" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${glob})
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR})
  set(QZ_SCOPE ${scope} PARENT_SCOPE)
endfunction()
