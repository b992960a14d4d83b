# One set of warning flags for the project's own libraries and programs: engine, game and host.
# Warnings are errors with GCC, the compiler the README's commands use; other compilers (the fuzz
# builds' clang, the browser's) warn without stopping, since their warning sets differ.
# Aggregates filled in part (designated initialisers, rule tables) are idiomatic here, so a missing
# field initialiser is no warning.
option(ZORVIK_WERROR "Treat compiler warnings as errors (GCC)" ON)

function(zorvik_warnings)
  foreach(target ${ARGN})
    get_target_property(kind ${target} TYPE)
    if(kind STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
    if(ZORVIK_WERROR AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT EMSCRIPTEN)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endforeach()
endfunction()
