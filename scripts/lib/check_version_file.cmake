# cmake -DVERSION_FILE=FILE -DPROCESSOR=x86_64|aarch64 -P check_version_file.cmake
#
# Checks that an installed KelvConfigVersion.cmake accepts a project that builds for PROCESSOR and refuses one that
# builds for the other processor or 32-bit programs, however the project's compiler and toolchain name them.
cmake_minimum_required(VERSION 3.25)

if(PROCESSOR STREQUAL x86_64)
    set(other aarch64)
    set(own_names "C_ARCH=x64" "CXX_ARCH=x64" "C_TARGET=x86_64-w64-mingw32" "CXX_TARGET=x86_64-pc-windows-msvc"
                  "SYSTEM=AMD64" "SYSTEM=x86_64")
    set(other_names "C_ARCH=ARM64" "CXX_ARCH=ARM64" "C_TARGET=aarch64-w64-mingw32" "CXX_TARGET=arm64-pc-windows-msvc"
                    "SYSTEM=ARM64" "SYSTEM=aarch64")
else()
    set(other x86_64)
    set(own_names "C_ARCH=ARM64" "CXX_ARCH=ARM64" "C_TARGET=aarch64-w64-mingw32" "CXX_TARGET=arm64-pc-windows-msvc"
                  "SYSTEM=ARM64" "SYSTEM=aarch64")
    set(other_names "C_ARCH=x64" "CXX_ARCH=x64" "C_TARGET=x86_64-w64-mingw32" "CXX_TARGET=x86_64-pc-windows-msvc"
                    "SYSTEM=AMD64" "SYSTEM=x86_64")
endif()

# Sets the one variable that a case names, as a project's configuration would, and reads the file's verdict.
function(judge case pointer_size out_unsuitable out_version)
    foreach(name C_COMPILER_ARCHITECTURE_ID CXX_COMPILER_ARCHITECTURE_ID C_COMPILER_TARGET CXX_COMPILER_TARGET
            SYSTEM_PROCESSOR)
        unset(CMAKE_${name})
    endforeach()
    string(REPLACE "=" ";" name_and_value "${case}")
    list(GET name_and_value 0 kind)
    list(GET name_and_value 1 value)
    set(variables_of_C_ARCH CMAKE_C_COMPILER_ARCHITECTURE_ID)
    set(variables_of_CXX_ARCH CMAKE_CXX_COMPILER_ARCHITECTURE_ID)
    set(variables_of_C_TARGET CMAKE_C_COMPILER_TARGET)
    set(variables_of_CXX_TARGET CMAKE_CXX_COMPILER_TARGET)
    set(variables_of_SYSTEM CMAKE_SYSTEM_PROCESSOR)
    set(${variables_of_${kind}} "${value}")
    set(CMAKE_SIZEOF_VOID_P ${pointer_size})
    set(PACKAGE_FIND_VERSION 1)
    set(PACKAGE_FIND_VERSION_MAJOR 1)
    set(PACKAGE_VERSION_UNSUITABLE FALSE)
    include("${VERSION_FILE}")
    set(${out_unsuitable} ${PACKAGE_VERSION_UNSUITABLE} PARENT_SCOPE)
    set(${out_version} "${PACKAGE_VERSION}" PARENT_SCOPE)
endfunction()

set(failures "")
foreach(case IN LISTS own_names)
    judge("${case}" 8 unsuitable version)
    if(unsuitable)
        string(APPEND failures "\n  ${case} was refused: ${version}")
    endif()
    judge("${case}" 4 unsuitable version)
    if(NOT unsuitable OR NOT version MATCHES "32-bit")
        string(APPEND failures "\n  ${case} with 32-bit pointers was not refused as such: ${version}")
    endif()
endforeach()
foreach(case IN LISTS other_names)
    judge("${case}" 8 unsuitable version)
    if(NOT unsuitable OR NOT version MATCHES "for ${PROCESSOR}; this project builds for ${other}")
        string(APPEND failures "\n  ${case} was not refused with both processors named: ${version}")
    endif()
endforeach()
# A project whose processor has another name, or none, is judged by the pointer's size alone.
judge("SYSTEM=riscv64" 8 unsuitable version)
if(unsuitable)
    string(APPEND failures "\n  an unknown processor was refused: ${version}")
endif()

if(failures)
    message(FATAL_ERROR "KelvConfigVersion.cmake for ${PROCESSOR} judged wrongly:${failures}")
endif()
message(STATUS "KelvConfigVersion.cmake accepts ${PROCESSOR} and refuses ${other} and 32-bit programs")
