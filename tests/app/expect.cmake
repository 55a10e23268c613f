# Runs PROGRAM with ARGS (a ;-list) and checks both its exit status (STATUS:
# 0, or "nonzero") and that its output (stdout and stderr together) matches
# the regular expression OUTPUT. ctest's own PASS_REGULAR_EXPRESSION would
# ignore the exit status. ARGS come joined by "|".
string(REPLACE "|" ";" ARGS "${ARGS}")
execute_process(COMMAND ${PROGRAM} ${ARGS} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
set(all "${out}${err}")
if(STATUS STREQUAL "nonzero")
  if(rc EQUAL 0)
    message(FATAL_ERROR "expected a failure, got status 0:\n${all}")
  endif()
elseif(NOT rc STREQUAL "${STATUS}")
  message(FATAL_ERROR "expected status ${STATUS}, got ${rc}:\n${all}")
endif()
if(NOT all MATCHES "${OUTPUT}")
  message(FATAL_ERROR "output does not match ${OUTPUT}:\n${all}")
endif()
