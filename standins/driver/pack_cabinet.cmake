# Packs the files of the folder SOURCE into OUTPUT, as a cabinet behind the maker's five-byte header, and leaves plain
# copies beside it. Run with cmake -P; GCAB names the program.
cmake_path(GET OUTPUT PARENT_PATH folder)
file(REMOVE_RECURSE "${folder}")
file(COPY "${SOURCE}/" DESTINATION "${folder}")
file(GLOB names RELATIVE "${folder}" "${folder}/*")

execute_process(COMMAND "${GCAB}" --create --zip body ${names} WORKING_DIRECTORY "${folder}" COMMAND_ERROR_IS_FATAL ANY)
file(WRITE "${folder}/header" "NORVO")
execute_process(COMMAND "${CMAKE_COMMAND}" -E cat header body
    WORKING_DIRECTORY "${folder}" OUTPUT_FILE "${OUTPUT}" COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE "${folder}/header" "${folder}/body")
