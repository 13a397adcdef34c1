find_program(WIDL x86_64-w64-mingw32-widl REQUIRED)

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

    # Interpreted stubs (-Oif) hold no code that depends on the processor, so the same ones serve ARM64.
    set(widl ${WIDL} --nostdinc --win64 -Oif --prefix-server=Serve_)
    file(MAKE_DIRECTORY ${folder})
    add_custom_command(OUTPUT ${folder}/${name}.h ${folder}/${name}.c DEPENDS ${idl} WORKING_DIRECTORY ${folder} VERBATIM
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
