# What cmake --install gives a host: the DLL, its import library, the headers, a CMake package, the toolchain that
# built them, and a manifest that asks for common controls 6.
include(CMakePackageConfigHelpers)

set(KELV_PACKAGE_FOLDER lib/cmake/Kelv)
set(KELV_HOST_FILES_FOLDER share/kelv)
# The processor's name as the sysroot's folder and the toolchain give it: x86_64 or aarch64.
set(KELV_PACKAGE_PROCESSOR ${CMAKE_SYSTEM_PROCESSOR})

install(DIRECTORY include/kelv DESTINATION include)
install(TARGETS kelv_common_controls EXPORT KelvTargets)
install(EXPORT KelvTargets NAMESPACE Kelv:: DESTINATION ${KELV_PACKAGE_FOLDER})
configure_package_config_file(cmake/KelvConfig.cmake.in KelvConfig.cmake INSTALL_DESTINATION ${KELV_PACKAGE_FOLDER})
write_basic_package_version_file(KelvVersionNumber.cmake COMPATIBILITY SameMajorVersion ARCH_INDEPENDENT)
configure_file(cmake/KelvConfigVersion.cmake.in KelvConfigVersion.cmake @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/KelvConfig.cmake ${PROJECT_BINARY_DIR}/KelvConfigVersion.cmake
    ${PROJECT_BINARY_DIR}/KelvVersionNumber.cmake DESTINATION ${KELV_PACKAGE_FOLDER})

configure_file(cmake/host_toolchain.cmake.in host_toolchain.cmake @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/host_toolchain.cmake DESTINATION ${KELV_HOST_FILES_FOLDER} RENAME toolchain.cmake)
install(FILES cmake/toolchain.cmake DESTINATION ${KELV_HOST_FILES_FOLDER} RENAME clang_toolchain.cmake)
install(FILES cmake/common_controls.manifest cmake/common_controls.rc DESTINATION ${KELV_HOST_FILES_FOLDER})
