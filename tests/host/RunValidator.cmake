# Runs Steinberg's validator on the bundle and fails unless its summary reports no failed test.
#   cmake -DVALIDATOR=<exe> -DBUNDLE=<Solvar.vst3> -P RunValidator.cmake

execute_process (COMMAND "${VALIDATOR}" "${BUNDLE}"
                 OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)

message ("${out}")
message ("${err}")

string (REGEX MATCH "Result: ([0-9]+) tests passed, ([0-9]+) tests failed" summary "${out}")

if (NOT summary)
    message (FATAL_ERROR "The validator printed no summary (exit code ${rc})")
endif()

set (passed "${CMAKE_MATCH_1}")
set (failed "${CMAKE_MATCH_2}")

if (NOT failed EQUAL 0 OR passed EQUAL 0 OR NOT rc EQUAL 0)
    message (FATAL_ERROR "Validator: ${passed} passed, ${failed} failed (exit code ${rc})")
endif()

message (STATUS "Validator: ${passed} passed, ${failed} failed")
