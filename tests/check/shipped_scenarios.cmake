# Runs tarnsim-check over every shipped scenario; any warning or error fails.
#   cmake -DCHECKER=<tarnsim-check> -DFOLDER=<resources/scenarios> [-DOPTIONS=--treated]
#         -P shipped_scenarios.cmake
file(GLOB scenarios "${FOLDER}/*.json")
list(SORT scenarios)
if(NOT scenarios)
    message(FATAL_ERROR "no scenarios in ${FOLDER}")
endif()
execute_process(COMMAND "${CHECKER}" ${OPTIONS} ${scenarios}
    OUTPUT_VARIABLE output RESULT_VARIABLE status)
message("${output}")
if(NOT status EQUAL 0)
    message(FATAL_ERROR "tarnsim-check ${OPTIONS} found warnings or errors in the shipped "
                        "scenarios (exit status ${status})")
endif()
