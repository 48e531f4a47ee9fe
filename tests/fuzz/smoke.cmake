# One short fuzz run: a fresh working corpus, the seeds read alongside it,
# anything found kept beside it. Fails when the fuzzer finds a fault.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/found)
execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=5 -rss_limit_mb=2048
          -artifact_prefix=${WORK}/found/ ${WORK}/corpus ${SEEDS}
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(GLOB found ${WORK}/found/*)
  message(FATAL_ERROR "${FUZZER} failed (${status}); the input is in: ${found}")
endif()
