# Runs zorvik headless once and checks its exit code and its messages (standard error).
# -DZORVIK= -DCODE= -DINPUT=(file|-|none) -DSTDIN=(file|none) -DARGS= -DWORK=
# -DPATTERN= a regex on standard error; "stdout:REGEX" looks at the trace instead; "^$" (success
# cases) asks only for the exit code, and for the picture of a shot.
# -DBLANK=PATH (with -DRESOURCES=DIR): plays on a copy of the resources in which the picture PATH is
# fully transparent.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(cmd ${ZORVIK} --headless --shots ${WORK}/shots)
if(BLANK)
  file(COPY ${RESOURCES}/ DESTINATION ${WORK}/resources)
  file(COPY_FILE ${CMAKE_CURRENT_LIST_DIR}/contract/transparent.png ${WORK}/resources/${BLANK})
  # Altered on purpose: listed anew, so the start check lets it through.
  set(RESOURCES_DIR ${WORK}/resources)
  include(${CMAKE_CURRENT_LIST_DIR}/../../assets/checklist/write_list.cmake)
  list(APPEND cmd --resources ${WORK}/resources)
endif()
if(NOT INPUT STREQUAL "none")
  list(APPEND cmd --script ${INPUT})
endif()
list(APPEND cmd ${ARGS})
set(stdin_arg "")
if(NOT STDIN STREQUAL "none")
  set(stdin_arg INPUT_FILE ${STDIN})
endif()
execute_process(COMMAND ${cmd} ${stdin_arg} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err
                WORKING_DIRECTORY ${WORK})
file(WRITE ${WORK}/stdout.txt "${out}")
if(NOT code STREQUAL CODE)
  message(FATAL_ERROR "exit code ${code}, expected ${CODE}\nstderr:\n${err}\nstdout:\n${out}")
endif()
if(PATTERN MATCHES "^stdout:(.*)$")
  if(NOT out MATCHES "${CMAKE_MATCH_1}")
    message(FATAL_ERROR "the trace does not show: ${CMAKE_MATCH_1}\nstdout:\n${out}\nstderr:\n${err}")
  endif()
elseif(PATTERN STREQUAL "^$")
  # Success cases: nothing but the trace; and a shot leaves its picture.
  if(INPUT MATCHES "shot.txt$" AND NOT EXISTS ${WORK}/shots/first.png)
    message(FATAL_ERROR "shot did not write shots/first.png\nstderr:\n${err}")
  endif()
elseif(NOT err MATCHES "${PATTERN}")
  message(FATAL_ERROR "standard error does not say: ${PATTERN}\nstderr:\n${err}")
endif()
