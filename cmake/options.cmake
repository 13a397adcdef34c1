# Compiler and linker settings of every target.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_SHARED_LIBRARY_PREFIX "")
set(CMAKE_SHARED_MODULE_PREFIX "")
set(CMAKE_C_USE_RESPONSE_FILE_FOR_INCLUDES OFF)
set(CMAKE_CXX_USE_RESPONSE_FILE_FOR_INCLUDES OFF)

# Programs and modules lie together, so that each program finds the library and the stand-in spooler beside it.
set(KELV_BIN ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${KELV_BIN})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${KELV_BIN})

# Paths relative to the checkout let all checkouts share their compiled files.
find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_C_COMPILER_LAUNCHER})
endif()

set(KELV_COMPILE_OPTIONS
    -DUNICODE -D_UNICODE -DNOMINMAX -DWIN32_LEAN_AND_MEAN -D_WIN32_WINNT=0x0A00
    -Wall -Wextra -Wshadow -Wimplicit-fallthrough -Wno-missing-field-initializers -Werror)
if(KELV_CHECKED)
    list(APPEND KELV_COMPILE_OPTIONS
        -gline-tables-only -fsanitize=undefined -fsanitize-trap=undefined -fno-sanitize=vptr,function
        -D_LIBCPP_HARDENING_MODE=_LIBCPP_HARDENING_MODE_EXTENSIVE)
else()
    # CodeView, for the library's PDB; the linker's -s keeps it out of the files themselves.
    list(APPEND KELV_COMPILE_OPTIONS -O2 -DNDEBUG -g -gcodeview -ffunction-sections -fdata-sections)
    add_link_options(-s LINKER:--gc-sections)
endif()
add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:${KELV_COMPILE_OPTIONS}>" $<$<COMPILE_LANGUAGE:CXX>:-fno-rtti>)
