# The one set of target defaults for the project's own libraries and programs: engine, game, hosts,
# tests, tools, benchmarks and fuzz targets all take them from here.
# - C++20, required.
# - -Wall -Wextra, as errors with GCC, the compiler the README's commands use; other compilers (the
#   fuzz builds' clang, the browser's) warn without stopping, since their warning sets differ.
#   Aggregates filled in part (designated initialisers, rule tables) are idiomatic here, so a
#   missing field initialiser is no warning.
# The sanitizer builds (ZORVIK_SANITIZE, ZORVIK_FUZZ) stay whole-build options in the root build
# file: every object, the system-library exemptions included, must be built the same way.
include_guard(GLOBAL)
option(ZORVIK_WERROR "Treat compiler warnings as errors (GCC)" ON)

# zorvik_target_defaults(target...): applies the defaults to each target named.
function(zorvik_target_defaults)
  foreach(target ${ARGN})
    get_target_property(kind ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    if(kind STREQUAL "INTERFACE_LIBRARY" OR kind STREQUAL "UTILITY" OR imported)
      continue()
    endif()
    set_target_properties(${target} PROPERTIES CXX_STANDARD 20 CXX_STANDARD_REQUIRED ON)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
    if(ZORVIK_WERROR AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT EMSCRIPTEN)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endforeach()
endfunction()

# zorvik_folder_defaults(folder...): the defaults for every target that the build files of these
# folders (already added with add_subdirectory) and their sub-folders define.
function(zorvik_folder_defaults)
  foreach(dir ${ARGN})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    zorvik_target_defaults(${targets})
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    if(subdirs)
      zorvik_folder_defaults(${subdirs})
    endif()
  endforeach()
endfunction()

# The first name these defaults had; the game and host build files use it.
function(zorvik_warnings)
  zorvik_target_defaults(${ARGN})
endfunction()
