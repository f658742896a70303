# velomir_add_dtc_table(<target>): validates the trouble-code description file named by VELOMIR_DTC_DESCRIPTIONS
# and adds the table generated from it to <target>. Both happen at configure time, so a missing or malformed
# file stops the configure step with the file name and line; editing the file re-runs the configure step.
#
# The rows never pass through a CMake list (descriptions may hold ';' or '['): a small host program built with
# try_compile reads the file and writes the C++ source, escaping every character itself.
function(velomir_add_dtc_table target)
    set(input "${VELOMIR_DTC_DESCRIPTIONS}")
    if(NOT EXISTS "${input}" OR IS_DIRECTORY "${input}")
        message(FATAL_ERROR "${input}: trouble-code description file not found. "
            "Point the cache variable VELOMIR_DTC_DESCRIPTIONS at a file of 'code TAB description' rows.")
    endif()

    set(tool_sources
        "${PROJECT_SOURCE_DIR}/tools/dtctable/main.cpp"
        "${PROJECT_SOURCE_DIR}/tools/dtctable/DtcTable.cpp")
    set(tool_dir "${PROJECT_BINARY_DIR}/tools/dtctable")
    set(tool "${tool_dir}/dtc_table_generator")
    set(rebuild_tool FALSE)
    foreach(source IN LISTS tool_sources ITEMS "${PROJECT_SOURCE_DIR}/tools/dtctable/DtcTable.h")
        if(NOT EXISTS "${tool}" OR "${source}" IS_NEWER_THAN "${tool}")
            set(rebuild_tool TRUE)
        endif()
    endforeach()
    if(rebuild_tool)
        try_compile(tool_built "${tool_dir}/build"
            SOURCES ${tool_sources}
            CMAKE_FLAGS "-DINCLUDE_DIRECTORIES=${PROJECT_SOURCE_DIR}"
            CXX_STANDARD 17
            CXX_STANDARD_REQUIRED ON
            OUTPUT_VARIABLE tool_log
            COPY_FILE "${tool}")
        if(NOT tool_built)
            message(FATAL_ERROR "Could not build the trouble-code table generator:\n${tool_log}")
        endif()
    endif()

    set(output "${CMAKE_CURRENT_BINARY_DIR}/DtcDescriptionTable.cpp")
    execute_process(
        COMMAND "${tool}" "${input}" "${output}.new"
        RESULT_VARIABLE status
        ERROR_VARIABLE problem
        ERROR_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "Malformed trouble-code description file (VELOMIR_DTC_DESCRIPTIONS):\n${problem}")
    endif()
    # Only a changed table recompiles the library.
    file(COPY_FILE "${output}.new" "${output}" ONLY_IF_DIFFERENT)
    file(REMOVE "${output}.new")

    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        "${input}" ${tool_sources} "${PROJECT_SOURCE_DIR}/tools/dtctable/DtcTable.h")
    target_sources(${target} PRIVATE "${output}")
endfunction()
