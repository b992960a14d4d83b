# The player's texts in one language on one device shape: the home screen's questions and the
# chooser (language/home.script), every dish title (language/titles.script on each screen), and
# the album's two answers (language/album.script; it fails to save where the pictures folder is a
# file).
# -DZORVIK= -DLANGUAGE= -DSHAPE= -DSHOTS=
set(dir ${CMAKE_CURRENT_LIST_DIR}/language)
foreach(run home juice:JuiceChooseLayer dressing:SaladAddIngredients salad:SaladEatLayer sandwich:SandwichEatLayer
            drink:JuiceEatLayer)
  string(REPLACE ":" ";" parts "${run}")
  list(GET parts 0 name)
  set(extra "")
  set(script ${dir}/home.script)
  if(run MATCHES ":(.*)$")
    set(extra --screen ${CMAKE_MATCH_1})
    set(script ${dir}/titles.script)
  endif()
  execute_process(COMMAND ${ZORVIK} --headless --seed 1 --language ${LANGUAGE} --device ${SHAPE} ${extra}
                          --script ${script} --shots ${SHOTS}/${name}
                  RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${LANGUAGE} on ${SHAPE}, ${name}: exit ${code}\n${err}")
  endif()
endforeach()

foreach(answer saved failed)
  set(data ${SHOTS}/data-${answer})
  file(REMOVE_RECURSE ${data})
  file(MAKE_DIRECTORY ${data})
  if(answer STREQUAL failed)
    file(TOUCH ${data}/pictures)
  endif()
  execute_process(COMMAND ${ZORVIK} --headless --seed 1 --language ${LANGUAGE} --device ${SHAPE} --screen JuiceEatLayer
                          --data ${data} --script ${dir}/album.script --shots ${SHOTS}/album-${answer}
                  RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${LANGUAGE} on ${SHAPE}, album ${answer}: exit ${code}\n${err}")
  endif()
endforeach()
