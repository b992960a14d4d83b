# Opens a screen that reads a saved picture while a pipe sits in the data folder under that
# picture's name; passes when the screen comes up and the run ends (the pipe is never waited on).
# -DZORVIK= -DWORK= -DSCREEN= -DPICTURE=
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
execute_process(COMMAND mkfifo ${WORK}/data/${PICTURE})
file(WRITE ${WORK}/open.script "until-screen ${SCREEN} 10\nwait 2\n")
execute_process(COMMAND ${ZORVIK} --headless --script ${WORK}/open.script --screen ${SCREEN} --data ${WORK}/data
                        --shots ${WORK}/shots
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT code STREQUAL 0)
  message(FATAL_ERROR "exit ${code} (a timeout: the game waited on the pipe)\nstderr:\n${err}")
endif()
