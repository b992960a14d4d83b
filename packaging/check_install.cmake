# Installs the build into a fresh prefix and checks what a user and a desktop get:
# the program, a launcher entry and metainfo the validators accept, the icons, a version, and an
# installed game that plays its tour from anywhere with nothing but the prefix - the build's
# resources are hidden from it (no $ZORVIK_RESOURCES) and the prefix is moved after installing.
# -DBUILD= the build folder  -DWORK= a scratch folder  -DAPP_ID= the launcher entry's id
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(P ${WORK}/prefix)

include(${CMAKE_CURRENT_LIST_DIR}/check_common.cmake)

run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${P})

set(desktop ${P}/share/applications/${APP_ID}.desktop)
set(metainfo ${P}/share/metainfo/${APP_ID}.metainfo.xml)
foreach(f bin/zorvik share/zorvik/studio/HomeLayer.csb share/zorvik/android/licenses/README.txt
          share/icons/hicolor/48x48/apps/${APP_ID}.png share/icons/hicolor/256x256/apps/${APP_ID}.png
          share/doc/zorvik/LICENSE)
  if(NOT EXISTS ${P}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
foreach(f ${desktop} ${metainfo})
  if(NOT EXISTS ${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

# The validators come from scripts/setup's packages; a machine without them fails here.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate REQUIRED)
find_program(APPSTREAMCLI appstreamcli REQUIRED)
run(${DESKTOP_FILE_VALIDATE} ${desktop})
if(out OR err)
  message(FATAL_ERROR "desktop-file-validate complains:\n${out}${err}")
endif()
run(${APPSTREAMCLI} validate --no-net ${metainfo})
file(READ ${desktop} entry)
if(NOT entry MATCHES "\nExec=zorvik\n" OR NOT entry MATCHES "\nIcon=${APP_ID}\n")
  message(FATAL_ERROR "the launcher entry does not start zorvik with its icon:\n${entry}")
endif()

# No path of the build folder may be built into the program: it would break once the build moves.
file(STRINGS ${P}/bin/zorvik build_paths REGEX "${BUILD}/")
if(build_paths)
  message(FATAL_ERROR "the installed program names the build folder: ${build_paths}")
endif()

# Moved prefix: everything the game needs must be found relative to the program.
file(RENAME ${P} ${WORK}/moved)
set(game ${WORK}/moved/bin/zorvik)
run(${CMAKE_COMMAND} -E env --unset=ZORVIK_RESOURCES ${game} --version)
if(NOT out MATCHES "^zorvik [0-9]+\\.[0-9]+\\.[0-9]+\n$")
  message(FATAL_ERROR "--version printed '${out}'")
endif()
check_tour(${game} ${WORK}/shots "the installed game")
