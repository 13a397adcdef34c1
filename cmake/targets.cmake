# The kinds of target that the folders declare.

function(kelv_folder_sources result)
    file(GLOB sources CONFIGURE_DEPENDS *.cpp)
    set(${result} ${sources} PARENT_SCOPE)
endfunction()

# Precompiles the system headers ("library"), or those and GoogleTest's ("tests"). The file is kept beside the sysroot
# and not in the build folder: it holds its own path, so one per checkout would keep ccache from sharing anything.
function(kelv_precompile target kind)
    file(READ ${PROJECT_SOURCE_DIR}/cmake/precompiled_library.h content)
    if(kind STREQUAL tests)
        string(APPEND content "#include <gmock/gmock.h>\n#include <gtest/gtest.h>\n")
    endif()
    separate_arguments(flags UNIX_COMMAND "${CMAKE_CXX_FLAGS}")
    list(APPEND flags --target=${KELV_TARGET} --sysroot=${CMAKE_SYSROOT} -std=c++20 -fno-rtti ${KELV_COMPILE_OPTIONS})
    file(TIMESTAMP ${CMAKE_CXX_COMPILER} compiler_date UTC)
    string(MD5 key "${content} ${flags} ${compiler_date}")
    set(header ${CMAKE_SYSROOT}/precompiled/${key}.h)

    file(LOCK ${header}.lock GUARD FUNCTION)
    if(NOT EXISTS ${header}.pch)
        file(WRITE ${header} "${content}")
        execute_process(COMMAND_ERROR_IS_FATAL ANY COMMAND ${CMAKE_CXX_COMPILER} ${flags} -fpch-instantiate-templates
            -Xclang -fno-pch-timestamp -x c++-header ${header} -o ${header}.pch)
    endif()
    target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include-pch '${header}.pch'>")
endfunction()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/precompiled_library.h)

# Adds the folder's .cpp files to the library.
function(kelv_add_sources)
    kelv_folder_sources(sources)
    target_sources(kelv_core PRIVATE ${sources})
endfunction()

# Gives a program common controls 6. A host outside the tree links Kelv::common_controls, as examples/host does.
add_library(kelv_common_controls INTERFACE)
target_sources(kelv_common_controls INTERFACE $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/cmake/common_controls.rc>
    $<INSTALL_INTERFACE:$<INSTALL_PREFIX>/share/kelv/common_controls.rc>)
set_target_properties(kelv_common_controls PROPERTIES EXPORT_NAME common_controls)
add_library(Kelv::common_controls ALIAS kelv_common_controls)

function(kelv_add_manifest target)
    target_link_libraries(${target} PRIVATE kelv_common_controls)
endfunction()

# kelv_add_standin(TARGET MODULE|PROGRAM FILE name.ext SOURCES file... [LIBRARIES library...])
# A real DLL or program in the bin folder. A module exports what its .def file, one of the sources, lists.
function(kelv_add_standin target kind)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" FILE "SOURCES;LIBRARIES")
    if(kind STREQUAL PROGRAM)
        add_executable(${target} WIN32 ${arg_SOURCES})
        target_link_options(${target} PRIVATE -municode)
        kelv_add_manifest(${target})
    else()
        add_library(${target} MODULE ${arg_SOURCES})
    endif()
    cmake_path(GET arg_FILE STEM LAST_ONLY stem)
    cmake_path(GET arg_FILE EXTENSION LAST_ONLY extension)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${stem} SUFFIX ${extension})
    target_link_libraries(${target} PRIVATE standin_control ${arg_LIBRARIES})
    kelv_precompile(${target} library)
    add_dependencies(all_standins ${target})
endfunction()

# Adds files to standin_control: the code through which tests, the demo and the stand-ins themselves reach their state.
function(kelv_add_standin_control)
    target_sources(standin_control PRIVATE ${ARGN})
endfunction()

# The test programs that take longest, with their seconds on x86-64 and on ARM64 under emulation: the longer of two
# fresh-clone runs of .ci/run side by side on a busy 15-core machine, or, for an ARM64 program that had not ended in
# them, of a third run of the suite beside them (a load of 55 to 99), in which scenarios/ink_popups took over 29
# minutes. CTest starts the tests of the highest COST first wherever the build folder holds no times of its own from an
# earlier run, as in every fresh clone; without these the longest started when their turn in the folders came, and ran
# on alone at the end. The figures need only rank the programs: remeasure them when one of them changes much, or
# another joins them.
set(KELV_TEST_SECONDS
    # program                            x86_64 aarch64
    scenarios/ink_popups                    237    1800
    scenarios/unclog_tool                   133    1429
    scenarios/cartridge_check               218    1397
    scenarios/printer_alerts                261    1397
    statuswindow/supply_panes                77    1340
    scenarios/ink_queries                    78    1001
    scenarios/supply_warnings               133     975
    scenarios/help_files                     78     956
    scenarios/window_notices                135     842
    scenarios/job_questions                 113     829
    scenarios/window_ordering                71     782
    status/status_info                       64     693
    warnings/warning_dlg                     52     686
    statuswindow/looks                       39     682
    scenarios/cartridge_info                104     666
    scenarios/printer_modes                  42     643
    scenarios/queries                        53     627
    scenarios/monitoring                     55     620
    scenarios/preferences                    37     606
    scenarios/problem_solving                66     570
    scenarios/window_life                    64     559
    scenarios/try                            82     285
)

# The COST of a test on this build's processor, or nothing when the table does not name it.
function(kelv_test_cost test result)
    list(FIND KELV_TEST_SECONDS ${test} row)
    set(${result} "" PARENT_SCOPE)
    if(row GREATER_EQUAL 0)
        if(CMAKE_SYSTEM_PROCESSOR STREQUAL aarch64)
            math(EXPR row "${row} + 2")
        else()
            math(EXPR row "${row} + 1")
        endif()
        list(GET KELV_TEST_SECONDS ${row} seconds)
        set(${result} ${seconds} PARENT_SCOPE)
        set_property(GLOBAL APPEND PROPERTY KELV_COSTED_TESTS ${test})
    endif()
endfunction()

# Fails the configuration for a row of KELV_TEST_SECONDS that names no test, such as one whose file was renamed.
function(kelv_check_test_costs)
    get_property(costed GLOBAL PROPERTY KELV_COSTED_TESTS)
    list(LENGTH KELV_TEST_SECONDS length)
    foreach(row RANGE 0 ${length} 3)
        if(row LESS length)
            list(GET KELV_TEST_SECONDS ${row} test)
            if(NOT test IN_LIST costed)
                message(FATAL_ERROR "KELV_TEST_SECONDS (cmake/targets.cmake) names ${test}, which is no test")
            endif()
        endif()
    endforeach()
endfunction()

# kelv_add_tests(LIBRARY...): each NAME_test.cpp of the folder becomes the program and the CTest test "folder/NAME". The
# folder's other .cpp files are shared by them, and by any folder that names the library test_FOLDER_shared.
function(kelv_add_tests)
    cmake_path(RELATIVE_PATH CMAKE_CURRENT_SOURCE_DIR BASE_DIRECTORY ${PROJECT_SOURCE_DIR}/tests OUTPUT_VARIABLE folder)
    string(MAKE_C_IDENTIFIER test_${folder} prefix)
    kelv_folder_sources(tests)
    set(shared ${tests})
    list(FILTER tests INCLUDE REGEX "_test\\.cpp$")
    list(FILTER shared EXCLUDE REGEX "_test\\.cpp$")
    set(libraries rig ${ARGN})
    if(shared)
        add_library(${prefix}_shared STATIC ${shared})
        target_link_libraries(${prefix}_shared PUBLIC ${libraries})
        kelv_precompile(${prefix}_shared tests)
        set(libraries ${prefix}_shared)
    endif()

    foreach(source IN LISTS tests)
        string(REGEX REPLACE ".*/(.*)_test\\.cpp" "\\1" name ${source})
        set(program ${prefix}_${name})
        add_executable(${program} ${source})
        target_link_libraries(${program} PRIVATE ${libraries} rig_main)
        kelv_precompile(${program} tests)
        add_dependencies(${program} kelv all_standins)
        add_test(NAME ${folder}/${name} COMMAND ${PROJECT_SOURCE_DIR}/scripts/run-in-wine $<TARGET_FILE:${program}>)
        kelv_test_cost(${folder}/${name} cost)
        if(cost)
            set_tests_properties(${folder}/${name} PROPERTIES COST ${cost})
        endif()
    endforeach()
endfunction()
