# Clang with the sysroot that scripts/setup builds. KELV_SYSROOT is that folder; its name is the processor.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KELV_SYSROOT)
if(NOT EXISTS "${KELV_SYSROOT}/complete")
    message(FATAL_ERROR "KELV_SYSROOT (${KELV_SYSROOT}) names no sysroot. scripts/setup x86_64 or scripts/setup "
                        "aarch64 makes one in the user's cache; scripts/build makes one and configures the build.")
endif()

set(CMAKE_SYSTEM_NAME Windows)
cmake_path(GET KELV_SYSROOT FILENAME CMAKE_SYSTEM_PROCESSOR)
set(KELV_TARGET ${CMAKE_SYSTEM_PROCESSOR}-w64-mingw32)
set(CMAKE_SYSROOT ${KELV_SYSROOT})

set(llvm /usr/lib/llvm-19/bin)
set(CMAKE_C_COMPILER ${llvm}/clang)
set(CMAKE_CXX_COMPILER ${llvm}/clang++)
set(CMAKE_RC_COMPILER ${llvm}/llvm-windres)
set(CMAKE_C_COMPILER_TARGET ${KELV_TARGET})
set(CMAKE_CXX_COMPILER_TARGET ${KELV_TARGET})

set(CMAKE_C_FLAGS_INIT "-resource-dir=${KELV_SYSROOT}/clang -fms-extensions")
set(CMAKE_CXX_FLAGS_INIT "${CMAKE_C_FLAGS_INIT} -stdlib=libc++")
set(CMAKE_RC_FLAGS_INIT "--target=${KELV_TARGET} -c 65001 -I ${KELV_SYSROOT}/include")
foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT "-rtlib=compiler-rt -unwindlib=libunwind -fuse-ld=lld -static")
endforeach()
