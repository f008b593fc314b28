# The header check: every header of src/ and include/ compiles on its own.
#
#   vxm_header_check()
#       For each header a translation unit that includes that header first. A header whose own
#       source file beside it (X.cpp for X.h) includes it first is compiled on its own by that
#       file already; every other header gets a generated unit that includes only it. The units
#       of one source folder form an object library compiled with the include paths of the
#       library built from that folder, so a header that leans on an include it does not make
#       fails in its own unit: "In file included from .../header-check/<folder>/<header>.cpp:1:
#       .../<header>:<line>: error: ...". The public headers compile both as C and as C++.
#       Which headers need a unit is decided when CMake configures (scripts/test.sh always
#       does).

# Whether the source file beside Header, of the same name, includes Header before anything else.
function(vxm_header_included_first Header Result)
  get_filename_component(dir ${Header} DIRECTORY)
  get_filename_component(base ${Header} NAME_WE)
  get_filename_component(name ${Header} NAME)
  set(first FALSE)
  foreach(ext IN ITEMS cpp c)
    if(EXISTS ${dir}/${base}.${ext})
      file(STRINGS ${dir}/${base}.${ext} includes REGEX "^[ \t]*#[ \t]*include" LIMIT_COUNT 1)
      if(includes MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"" AND CMAKE_MATCH_1 STREQUAL name)
        set(first TRUE)
      endif()
    endif()
  endforeach()
  set(${Result} ${first} PARENT_SCOPE)
endfunction()

# The units of Dir's headers, compiled with the usage requirements of Target.
function(vxm_header_check_folder Name Dir Target)
  file(GLOB headers CONFIGURE_DEPENDS ${Dir}/*.h)
  if(NOT headers)
    return()
  endif()
  set(units)
  foreach(header IN LISTS headers)
    get_filename_component(file ${header} NAME)
    vxm_header_included_first(${header} covered)
    if(covered)
      continue()
    endif()
    set(unit ${PROJECT_BINARY_DIR}/header-check/${Name}/${file}.cpp)
    # Written only when the text changes, so the units stay up to date for the build.
    file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${header}\"\n")
    list(APPEND units ${unit})
    if(Name STREQUAL "include")
      set(unit ${PROJECT_BINARY_DIR}/header-check/${Name}/${file}.c)
      file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${header}\"\n")
      list(APPEND units ${unit})
    endif()
  endforeach()
  if(NOT units)
    return()
  endif()
  add_library(vxm_header_check_${Name} OBJECT ${units})
  if(Target)
    target_link_libraries(vxm_header_check_${Name} PRIVATE ${Target})
  endif()
  target_include_directories(vxm_header_check_${Name} PRIVATE ${PROJECT_SOURCE_DIR}/include)
  # Only the compiler's reading of the header counts: no debug information, no sanitizer.
  target_compile_options(vxm_header_check_${Name} PRIVATE -g0 -fno-sanitize=all)
endfunction()

function(vxm_header_check)
  # Each folder of src/ is checked against the library it builds (vxm_<folder>, or the one
  # static library the folder defines otherwise).
  file(GLOB folders LIST_DIRECTORIES true CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*)
  foreach(folder IN LISTS folders)
    if(NOT IS_DIRECTORY ${folder})
      continue()
    endif()
    get_filename_component(name ${folder} NAME)
    set(target)
    if(TARGET vxm_${name})
      set(target vxm_${name})
    else()
      get_property(defined DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
      foreach(candidate IN LISTS defined)
        get_target_property(type ${candidate} TYPE)
        if(type STREQUAL "STATIC_LIBRARY")
          set(target ${candidate})
          break()
        endif()
      endforeach()
    endif()
    if(NOT target)
      message(FATAL_ERROR "header check: no library is built from ${folder}")
    endif()
    vxm_header_check_folder(${name} ${folder} ${target})
  endforeach()
  vxm_header_check_folder(include ${PROJECT_SOURCE_DIR}/include "")
endfunction()
