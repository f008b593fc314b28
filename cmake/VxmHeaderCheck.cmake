# The header check: every header of src/ and include/ compiles on its own.
#
#   vxm_header_check()
#       For each header a generated translation unit that includes only that header. The units
#       of one source folder form an object library compiled with the include paths of the
#       library built from that folder, so a header that leans on an include it does not make
#       fails in its own unit: "<folder>/<header>.cpp: In file included from ...: error: ...".
#       The public headers compile both as C and as C++.

# The units of Dir's headers, compiled with the usage requirements of Target.
function(vxm_header_check_folder Name Dir Target)
  file(GLOB headers CONFIGURE_DEPENDS ${Dir}/*.h)
  if(NOT headers)
    return()
  endif()
  set(units)
  foreach(header IN LISTS headers)
    get_filename_component(file ${header} NAME)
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
