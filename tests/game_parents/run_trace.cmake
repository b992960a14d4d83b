# Runs zorvik headless on SCRIPT and holds its trace against MUST (a regex that must match) and
# REJECT (a regex that must not, or "-"). BEFORE, if given, is a script run first with the same
# options (a first run whose saves the second one reads).
# -DZORVIK= -DSCRIPT= -DBEFORE= -DMUST= -DREJECT= -DARGS= -DWORK=
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(run BEFORE SCRIPT)
  if("${${run}}" STREQUAL "")
    continue()
  endif()
  execute_process(COMMAND ${ZORVIK} --headless --script ${${run}} --shots ${WORK}/shots ${ARGS}
                  RESULT_VARIABLE code OUTPUT_VARIABLE trace ERROR_VARIABLE err WORKING_DIRECTORY ${WORK})
  file(WRITE ${WORK}/${run}.trace "${trace}")
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${${run}} exited ${code}\n${err}")
  endif()
endforeach()
if(NOT trace MATCHES "${MUST}")
  message(FATAL_ERROR "the trace does not show: ${MUST}\n${trace}")
endif()
if(NOT REJECT STREQUAL "-" AND trace MATCHES "${REJECT}")
  message(FATAL_ERROR "the trace shows what it must not: ${REJECT}\nmatched: ${CMAKE_MATCH_0}\n${trace}")
endif()
