# Helpers that keep the per-folder build files to one or two lines.
#
#   vxm_module(COL DEPENDS ... LIBS ...)
#       A static library vxm_COL from every .cpp/.c file of the calling folder.
#       DEPENDS names other modules (by prefix), LIBS external libraries or targets.
#
#   vxm_subsystem(core COL LEG MT)
#       An interface library vxm_core that links the modules of one subsystem.
#
#   vxm_test(COL DEPENDS ... LIBS ...)
#       A GoogleTest executable test_COL from every .cpp of the calling folder,
#       linked with module vxm_COL and the given extras, registered with CTest.
#
#   vxm_unity(vxm_COL)
#       Compiles the target's sources in batches (VXM_UNITY), but for the files that
#       cmake/VxmUnitySkip.cmake names.
#
#   vxm_thread_test(COL COLobjectPoolTest.cpp ...)
#       test_COL_threads: the given sources of test_COL alone, built as test_COL is, only when
#       named (the ThreadSanitizer's build of scripts/test.sh runs a folder's thread tests only).
#
#   vxm_test_precompiled_headers(test_COL)
#       Compiles the test target's C++ sources with one precompiled header of GoogleTest and the
#       standard headers most tests include, built once for every test target.

function(vxm_module name)
  cmake_parse_arguments(M "" "" "DEPENDS;LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  add_library(vxm_${name} STATIC ${srcs})
  vxm_unity(vxm_${name})
  target_include_directories(vxm_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}
                                                ${PROJECT_SOURCE_DIR}/include)
  foreach(dep IN LISTS M_DEPENDS)
    target_link_libraries(vxm_${name} PUBLIC vxm_${dep})
  endforeach()
  target_link_libraries(vxm_${name} PUBLIC ${M_LIBS} Threads::Threads)
  set_property(GLOBAL APPEND PROPERTY VXM_MODULES ${name})
endfunction()

function(vxm_subsystem name)
  add_library(vxm_${name} INTERFACE)
  foreach(mod IN LISTS ARGN)
    if(TARGET vxm_${mod})
      target_link_libraries(vxm_${name} INTERFACE vxm_${mod})
    endif()
  endforeach()
endfunction()

function(vxm_test name)
  cmake_parse_arguments(T "" "" "DEPENDS;LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(test_${name} ${srcs})
  target_include_directories(test_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(test_${name} PRIVATE vxm_${name} GTest::gtest GTest::gtest_main)
  foreach(dep IN LISTS T_DEPENDS)
    target_link_libraries(test_${name} PRIVATE vxm_${dep})
  endforeach()
  target_link_libraries(test_${name} PRIVATE ${T_LIBS})
  vxm_test_precompiled_headers(test_${name})
  vxm_unity(test_${name})
  add_test(NAME ${name} COMMAND test_${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()

function(vxm_thread_test name)
  add_executable(test_${name}_threads EXCLUDE_FROM_ALL ${ARGN})
  foreach(property IN ITEMS LINK_LIBRARIES INCLUDE_DIRECTORIES COMPILE_DEFINITIONS)
    get_target_property(value test_${name} ${property})
    if(value)
      set_target_properties(test_${name}_threads PROPERTIES ${property} "${value}")
    endif()
  endforeach()
  vxm_test_precompiled_headers(test_${name}_threads)
endfunction()

# GoogleTest's header alone takes seconds to parse in each test source. The header is compiled
# once, by a target that carries only the build's own flags (a target's -D definitions would be
# recorded in it and make GCC set it aside for targets without them), and every test target
# reuses it; -Winvalid-pch says so if a target's flags ever make GCC fall back to the text.
function(vxm_test_precompiled_headers target)
  if(NOT TARGET vxm_test_pch)
    set(main ${PROJECT_BINARY_DIR}/vxm_test_pch_main.cpp)
    if(NOT EXISTS ${main})
      file(WRITE ${main} "int main() { return 0; }\n")
    endif()
    add_executable(vxm_test_pch EXCLUDE_FROM_ALL ${main})
    target_link_libraries(vxm_test_pch PRIVATE GTest::gtest)
    target_precompile_headers(vxm_test_pch PRIVATE
      <gtest/gtest.h> <string> <vector> <map> <memory> <functional> <thread> <atomic>
      <fstream> <sstream>)
  endif()
  target_precompile_headers(${target} REUSE_FROM vxm_test_pch)
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Winvalid-pch>)
endfunction()

# Most of a source's compile time is spent reading the same standard and project headers; a
# unity build reads them once for a batch of sources. A file whose file-local names (anonymous
# namespace, static, aliases) clash with another file's of its folder is compiled alone: the list
# is in cmake/VxmUnitySkip.cmake, paths from the project root.
include(${CMAKE_CURRENT_LIST_DIR}/VxmUnitySkip.cmake)
function(vxm_unity target)
  if(NOT VXM_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                                             UNITY_BUILD_BATCH_SIZE ${VXM_UNITY_BATCH})
  # A test's fixture in an anonymous namespace is in an included file of the batch, which GCC
  # reports for every test derived from it.
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
  get_target_property(srcs ${target} SOURCES)
  foreach(src IN LISTS srcs)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
    if(rel IN_LIST VXM_UNITY_SKIP)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# Adds every sub-folder of the calling folder that has a CMakeLists.txt.
function(vxm_add_subfolders)
  file(GLOB lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(l IN LISTS lists)
    get_filename_component(dir ${l} DIRECTORY)
    add_subdirectory(${dir})
  endforeach()
endfunction()
