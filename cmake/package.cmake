# What cmake --install gives a host: the DLL, its import library, the headers and a CMake package.
include(CMakePackageConfigHelpers)

set(KELV_PACKAGE_FOLDER lib/cmake/Kelv)
install(DIRECTORY include/kelv DESTINATION include)
install(EXPORT KelvTargets NAMESPACE Kelv:: DESTINATION ${KELV_PACKAGE_FOLDER})
configure_package_config_file(cmake/KelvConfig.cmake.in KelvConfig.cmake INSTALL_DESTINATION ${KELV_PACKAGE_FOLDER})
# A 32-bit build of a host finds no package: the DLL is 64-bit.
write_basic_package_version_file(KelvConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/KelvConfig.cmake ${PROJECT_BINARY_DIR}/KelvConfigVersion.cmake
    DESTINATION ${KELV_PACKAGE_FOLDER})
