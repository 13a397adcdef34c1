# Debian 13's widl, which scripts/setup unpacks beside the sysroots. Older ones write only the x64 part of the procedure
# headers' extension, from which the ARM64 RPC run time takes each call's registers.
cmake_path(GET KELV_SYSROOT PARENT_PATH toolchain)
set(KELV_WIDL ${toolchain}/widl-trixie/widl)
if(NOT EXISTS ${KELV_WIDL})
    message(FATAL_ERROR "There is no ${KELV_WIDL}: scripts/setup unpacks it.")
endif()

# kelv_add_rpc_stubs(TARGET CLIENT|SERVER name.idl)
# Makes TARGET a library of the interface's stubs; what links it can include "name.h". A server implements each
# procedure under its name with "Serve_" in front. Both sides need MIDL_user_allocate and MIDL_user_free.
function(kelv_add_rpc_stubs target side idl)
    cmake_path(ABSOLUTE_PATH idl)
    cmake_path(GET idl STEM name)
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target})
    if(side STREQUAL SERVER)
        set(kind -s)
    else()
        set(kind -c)
    endif()

    # Interpreted stubs (-Oif) hold no code, but their procedure headers say how each processor passes the arguments.
    set(widl ${KELV_WIDL} -b ${KELV_TARGET} --nostdinc --win64 -Oif --prefix-server=Serve_)
    file(MAKE_DIRECTORY ${folder})
    add_custom_command(OUTPUT ${folder}/${name}.h ${folder}/${name}.c DEPENDS ${idl} ${KELV_WIDL} WORKING_DIRECTORY ${folder} VERBATIM
        COMMAND ${widl} -h -o ${name}.h ${idl}
        COMMAND ${widl} ${kind} -o ${name}.c ${idl})

    add_library(${target} STATIC ${folder}/${name}.c ${folder}/${name}.h)
    target_include_directories(${target} SYSTEM PUBLIC ${folder})
    target_compile_options(${target} PRIVATE -w -fno-sanitize=undefined)
    if(CMAKE_SYSTEM_PROCESSOR STREQUAL aarch64)
        target_compile_definitions(${target} PRIVATE __RPC_WIN64__)
    endif()
    target_link_libraries(${target} PUBLIC rpcrt4)
endfunction()
