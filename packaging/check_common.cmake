# What the install and package checks share: running a command that must succeed, and playing the
# installed game's tour from anywhere with nothing but what was installed.

# run(COMMAND...): fails with the command's output unless it exits 0; sets out and err.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "failed (${code}): ${ARGN}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# check_tour(GAME SHOTS WHAT): GAME plays the whole tour (seed 1: the same run each time) from /
# without $ZORVIK_RESOURCES and reaches the eaten tray (the tour's last screen).
function(check_tour game shots what)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=ZORVIK_RESOURCES ${game} --headless --autoplay --seed 1
                          --shots ${shots}
                  WORKING_DIRECTORY / RESULT_VARIABLE code OUTPUT_VARIABLE trace ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${what}'s tour failed (${code}):\n${err}")
  endif()
  if(NOT trace MATCHES "\nscreen DecorationLayer\n(.*\n)?screen EatLayer\n")
    message(FATAL_ERROR "${what}'s tour did not reach the eaten tray:\n${err}")
  endif()
endfunction()
