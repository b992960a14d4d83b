# The player's texts in one language on one device shape: the home screen's questions and the
# chooser (language/home.script), then every dish title (language/titles.script on each screen).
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
