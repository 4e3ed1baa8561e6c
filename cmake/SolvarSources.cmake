# Third-party source trees, fetched from Debian's source packages by scripts/fetch-sources.sh
# unless the cache variable already names a tree.
function (solvar_fetched_source variable tree description)
    if (NOT ${variable})
        execute_process (COMMAND "${PROJECT_SOURCE_DIR}/scripts/fetch-sources.sh" ${tree}
                         OUTPUT_VARIABLE fetchedDir OUTPUT_STRIP_TRAILING_WHITESPACE
                         COMMAND_ERROR_IS_FATAL ANY)
        set (${variable} "${fetchedDir}" CACHE PATH "${description}" FORCE)
    endif()
endfunction()
