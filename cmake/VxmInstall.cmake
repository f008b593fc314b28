# Installation: the shared library with its SONAME, the public headers, pkg-config files (vxm,
# and vxmw for the C++ classes, which requires vxm) and a CMake package (targets vxm::vxm and
# vxm::vxmw), and the sample definition with its sample messages in the
# data folder (share/vxm), which both package files name (pkg-config variable sampledir, CMake
# variable VXM_SAMPLE_DIR). Both package files find the prefix from where they lie, so an
# installed tree can be moved (cmake --install --prefix DIR works as well).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set_target_properties(vxm PROPERTIES VERSION ${PROJECT_VERSION}
                                     SOVERSION ${PROJECT_VERSION_MAJOR})

install(TARGETS vxm EXPORT vxmTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
file(GLOB vxm_public_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/include/*.h)
install(FILES ${vxm_public_headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
# The folder that vxm::vxm names exists even before the first public header does.
install(DIRECTORY DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

# The sample definition and messages, for hosts built against the installed library.
set(VXM_SAMPLE_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/vxm)
install(FILES ${PROJECT_SOURCE_DIR}/examples/hl7v2-sample.vmd
              ${PROJECT_SOURCE_DIR}/examples/sample-messages.hl7
              ${PROJECT_SOURCE_DIR}/examples/sample-errors.hl7
        DESTINATION ${VXM_SAMPLE_INSTALL_DIR})

set(vxm_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/vxm)
install(EXPORT vxmTargets NAMESPACE vxm:: DESTINATION ${vxm_cmake_dir})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/vxmConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/vxmConfig.cmake
                              INSTALL_DESTINATION ${vxm_cmake_dir}
                              PATH_VARS VXM_SAMPLE_INSTALL_DIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vxmConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/vxmConfig.cmake ${PROJECT_BINARY_DIR}/vxmConfigVersion.cmake
        DESTINATION ${vxm_cmake_dir})

# The pkg-config files name the prefix relative to their own folder.
file(RELATIVE_PATH vxm_pc_to_prefix "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
string(REGEX REPLACE "/$" "" vxm_pc_to_prefix "${vxm_pc_to_prefix}")
foreach(vxm_pc vxm vxmw)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/${vxm_pc}.pc.in ${PROJECT_BINARY_DIR}/${vxm_pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${vxm_pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
