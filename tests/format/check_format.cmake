# Lists the tracked C++ files that clang-format would change; fails when there is any.
# -DCLANG_FORMAT= -DGIT= -DROOT=
execute_process(COMMAND ${GIT} ls-files -- *.cpp *.h *.inc *.hpp *.cc WORKING_DIRECTORY ${ROOT}
                OUTPUT_VARIABLE files RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "git ls-files failed: not a checkout?")
endif()
string(REGEX REPLACE "\n$" "" files "${files}")
string(REPLACE "\n" ";" files "${files}")
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${files} WORKING_DIRECTORY ${ROOT}
                ERROR_VARIABLE err RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  string(REGEX MATCHALL "[^\n]*: error:" bad "${err}")
  list(TRANSFORM bad REPLACE ":[0-9]+:[0-9]+: error:" "")
  list(REMOVE_DUPLICATES bad)
  list(JOIN bad "\n  " listed)
  message(FATAL_ERROR "not formatted (run clang-format -i on them):\n  ${listed}")
endif()
