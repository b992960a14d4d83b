# Runs the scene compiler on one source the way the asset build does and checks the outcome:
# a bad source must exit non-zero, print one line naming the file and the place, and leave no
# output behind; a good one must write the packed file.
#   cmake -DCOMPILER=... -DSOURCE=... -DOUTPUT=... -DNAME=... [-DEXPECT=regex] -P run_compiler.cmake
file(REMOVE ${OUTPUT} ${OUTPUT}.tmp)
execute_process(COMMAND ${COMPILER} ${SOURCE} ${OUTPUT} --name ${NAME}
                RESULT_VARIABLE result ERROR_VARIABLE err OUTPUT_VARIABLE out)
if(NOT DEFINED EXPECT)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "a good scene was refused (${result}): ${err}")
  endif()
  if(NOT EXISTS ${OUTPUT})
    message(FATAL_ERROR "the packed scene was not written")
  endif()
  file(READ ${OUTPUT} head LIMIT 1 HEX)
  if(NOT head MATCHES "^a")  # a CBOR map, not JSON text
    message(FATAL_ERROR "the packed scene does not start with a CBOR map: ${head}")
  endif()
  return()
endif()
if(result EQUAL 0)
  message(FATAL_ERROR "a bad scene was accepted; it said: ${err}")
endif()
if(NOT err MATCHES "^${NAME}: ${EXPECT}\n$")
  message(FATAL_ERROR "expected one line \"${NAME}: ${EXPECT}\", got: ${err}")
endif()
if(EXISTS ${OUTPUT} OR EXISTS ${OUTPUT}.tmp)
  message(FATAL_ERROR "a refused scene left an output file")
endif()
