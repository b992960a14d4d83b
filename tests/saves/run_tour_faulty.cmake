# Plays the whole tour (assets/tour, its picture-file checks left out: there may be no file to
# check) with the data folder on a failing disk, and passes when it reaches the eaten tray.
# -DZORVIK= -DDISK=(faulty-disk library) -DFAULT=full|read-only|denied -DFREE=bytes -DTOUR=folder
# -DWORK= -DSHAPE= -DSEED= -DOLD=picture: the data folder starts with this picture as every dish of
# an earlier run (what must not be shown as the dish just made).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
if(OLD)
  foreach(dish Salad Sandwich fileImage)
    file(COPY_FILE ${OLD} ${WORK}/data/${dish}.png)
  endforeach()
  file(WRITE ${WORK}/data/storage.json "{\"game_sound\": \"1\", \"kept\": [1, 2e400]}\n")
endif()
file(GLOB parts ${TOUR}/*.script)
list(SORT parts)
set(script "")
# A picture of each screen that shows a saved dish, taken before the child's first touch there.
set(pending "")
foreach(part ${parts})
  file(STRINGS ${part} lines)
  foreach(line ${lines})
    if(pending AND line MATCHES "^(tap|hold|drag)")
      string(APPEND script "shot ${pending}\n")
      set(pending "")
    endif()
    if(line MATCHES "^until-screen (SaladEatLayer|SandwichEatLayer|DecorationLayer|EatLayer) ")
      set(pending ${CMAKE_MATCH_1})
    endif()
    if(NOT line MATCHES "^expect-opaque ")
      string(APPEND script "${line}\n")
    endif()
  endforeach()
endforeach()
file(WRITE ${WORK}/tour.script "${script}")
file(GLOB before RELATIVE ${WORK}/data ${WORK}/data/*)

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LD_PRELOAD=${DISK} FAULTY_DISK=${FAULT} FAULTY_DISK_DIR=${WORK}/data
          FAULTY_DISK_FREE=${FREE} "ASAN_OPTIONS=$ENV{ASAN_OPTIONS}:verify_asan_link_order=0"
          ${ZORVIK} --headless --script ${WORK}/tour.script --data ${WORK}/data --device ${SHAPE} --seed ${SEED}
          --shots ${WORK}/shots
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(WRITE ${WORK}/stdout.txt "${out}")
file(WRITE ${WORK}/stderr.txt "${err}")
if(NOT code STREQUAL 0)
  string(REGEX MATCH "[^\n]*tour.script:[0-9]+:[^\n]*" failed "${err}")
  message(FATAL_ERROR "the tour stopped (exit ${code}): ${failed}\nsee ${WORK}/stderr.txt")
endif()
# The disk really failed: no dish picture reached it (or, read-only, nothing in it changed).
file(GLOB after RELATIVE ${WORK}/data ${WORK}/data/*)
if(OLD AND NOT after STREQUAL before)
  message(FATAL_ERROR "the read-only data folder changed: ${before} -> ${after}")
endif()
if(NOT OLD AND FREE EQUAL 0 AND EXISTS ${WORK}/data/Sandwich.png)
  message(FATAL_ERROR "Sandwich.png was written: the disk did not fail")
endif()
# The game went on with what it had: nothing looked for a picture it had just made.
if("${out}${err}" MATCHES "no picture at|stays off the tray")
  message(FATAL_ERROR "a screen went without the dish just made:\n${err}")
endif()
