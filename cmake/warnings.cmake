# Kept for the build files that include it by this name: the defaults live in target_defaults.cmake.
include(${CMAKE_CURRENT_LIST_DIR}/target_defaults.cmake)
