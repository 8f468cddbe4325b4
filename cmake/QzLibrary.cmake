# SPDX-License-Identifier: GPL-3.0-or-later
# Layers kept by the build: a target includes a header as "folder/name.h" only where one of
# its include folders holds that folder. Each library's include folder lies in the build tree
# (include/<target>/) and holds a link named after the source folder, so a library and its users
# see its own headers and those of the libraries it links, and no other folder of the sources.

# qz_include_folder(TARGET SCOPE FOLDER [ROOT name] [HEADERS name...]): TARGET's include folder
# (include/TARGET, or include/ROOT) with a link to FOLDER (a path in the sources) under FOLDER's
# own name; with HEADERS, a folder of that name holding links to those headers alone.
function(qz_include_folder target scope folder)
  cmake_parse_arguments(ARG "" "ROOT" "HEADERS" ${ARGN})
  if(NOT ARG_ROOT)
    set(ARG_ROOT ${target})
  endif()
  set(root ${PROJECT_BINARY_DIR}/include/${ARG_ROOT})
  get_filename_component(name ${folder} NAME)
  file(MAKE_DIRECTORY ${root})
  if(ARG_HEADERS)
    file(MAKE_DIRECTORY ${root}/${name})
    foreach(header ${ARG_HEADERS})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder}/${header} ${root}/${name}/${header} SYMBOLIC)
    endforeach()
  else()
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${name} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# qz_library(NAME SOURCES... [HEADERS name...]): a static library of the sources of the current
# folder, whose users include its headers as "<folder>/name.h": all of the folder's, or only
# those HEADERS names (the sources then see the whole folder themselves).
function(qz_library name)
  cmake_parse_arguments(ARG "" "" "HEADERS" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  add_library(${name} STATIC ${ARG_UNPARSED_ARGUMENTS})
  if(ARG_HEADERS)
    qz_include_folder(${name} PUBLIC ${folder} HEADERS ${ARG_HEADERS})
    qz_include_folder(${name} PRIVATE ${folder} ROOT ${name}-sources)
  else()
    qz_include_folder(${name} PUBLIC ${folder})
  endif()
endfunction()
