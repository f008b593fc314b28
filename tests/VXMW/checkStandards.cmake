# Builds the small host SOURCE in each language standard of STANDARDS with each compiler of
# COMPILERS, with every warning an error (clang: -Weverything but the C++98 compatibility
# warnings), links it with LINKER against WRAPPER (libvxmw.a) and LIBRARY (libvxm.so) with the
# build's LINK_OPTIONS, and runs it. Objects and programs go to WORK.
file(MAKE_DIRECTORY ${WORK})
get_filename_component(library_dir ${LIBRARY} DIRECTORY)
set(failures)
foreach(compiler IN LISTS COMPILERS)
  execute_process(COMMAND ${compiler} --version OUTPUT_VARIABLE version ERROR_QUIET)
  get_filename_component(name ${compiler} NAME)
  set(warnings -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Werror)
  set(clang FALSE)
  if(version MATCHES "clang")
    set(clang TRUE)
    list(APPEND warnings -Weverything -Wno-c++98-compat -Wno-c++98-compat-pedantic)
  endif()
  foreach(standard IN LISTS STANDARDS)
    set(flag ${standard})
    if(clang AND standard STREQUAL "23")
      set(flag 2b) # clang 14's name of C++23
    endif()
    set(program ${WORK}/${name}-c++${standard})
    execute_process(COMMAND ${compiler} -std=c++${flag} -O0 ${warnings} -I${INCLUDE}
                            -c ${SOURCE} -o ${program}.o
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
      list(APPEND failures "${name} C++${standard}: the host does not compile:\n${out}")
      continue()
    endif()
    execute_process(COMMAND ${LINKER} ${program}.o ${WRAPPER} ${LIBRARY} ${LINK_OPTIONS}
                            -Wl,-rpath,${library_dir} -o ${program}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
      list(APPEND failures "${name} C++${standard}: the host does not link:\n${out}")
      continue()
    endif()
    execute_process(COMMAND ${program} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
      list(APPEND failures "${name} C++${standard}: the host fails (${rc}):\n${out}")
    endif()
  endforeach()
endforeach()
if(failures)
  string(JOIN "\n" text ${failures})
  message(FATAL_ERROR "${text}")
endif()
list(LENGTH COMPILERS compilers)
message(STATUS "the host builds and runs in C++ ${STANDARDS} with ${COMPILERS}")
