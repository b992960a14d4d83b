# The Debian package as a packager and a family get it: CPack builds it from this build, its
# Depends name the libraries the game runs on, lintian finds no error, dpkg installs it into a
# scratch root, and the installed game plays its whole tour from there.
# -DBUILD= the build folder  -DWORK= a scratch folder
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

include(${CMAKE_CURRENT_LIST_DIR}/check_common.cmake)

find_program(CPACK cpack PATHS ${CMAKE_COMMAND}/.. REQUIRED)
find_program(DPKG dpkg REQUIRED)
find_program(DPKG_DEB dpkg-deb REQUIRED)
find_program(LINTIAN lintian REQUIRED)  # scripts/setup installs it

run(${CPACK} -G DEB -B ${WORK}/out --config ${BUILD}/CPackConfig.cmake)
file(GLOB deb ${WORK}/out/zorvik_*.deb)
list(LENGTH deb n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "cpack made ${n} packages: ${deb}")
endif()

run(${DPKG_DEB} --field ${deb} Depends)
foreach(lib libsdl2-2.0-0 libsdl2-mixer-2.0-0 libchipmunk7 libpugixml1v5 libpng16-16 libjpeg62-turbo libfreetype6
            xdg-utils fonts-quicksand)
  if(NOT out MATCHES "(^|, )${lib}( |,|\n|$)")
    message(FATAL_ERROR "the package does not depend on ${lib}: ${out}")
  endif()
endforeach()

execute_process(COMMAND ${LINTIAN} --allow-root ${deb} OUTPUT_VARIABLE lint ERROR_VARIABLE lint_err)
if(lint MATCHES "(^|\n)E: ")
  message(FATAL_ERROR "lintian finds errors:\n${lint}")
endif()
message(STATUS "lintian:\n${lint}")

# A scratch root with an empty package database; the libraries themselves come from this machine.
set(root ${WORK}/root)
file(MAKE_DIRECTORY ${root}/var/lib/dpkg/info ${root}/var/lib/dpkg/updates)
file(TOUCH ${root}/var/lib/dpkg/status)
run(${DPKG} --root=${root} --force-not-root --force-depends --force-script-chrootless --log=/dev/null -i ${deb})
# What the Depends bring, as this machine has it: the package links the font of fonts-quicksand.
set(font usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf)
file(COPY /${font} DESTINATION ${root}/usr/share/fonts/truetype/quicksand)
foreach(f usr/games/zorvik usr/share/man/man6/zorvik.6.gz usr/share/doc/zorvik/copyright
          usr/share/doc/zorvik/changelog.Debian.gz usr/share/applications/org.zorvik.Zorvik.desktop
          usr/share/metainfo/org.zorvik.Zorvik.metainfo.xml usr/share/zorvik/locale/fr/LC_MESSAGES/zorvik.mo)
  if(NOT EXISTS ${root}/${f})
    message(FATAL_ERROR "not installed by the package: ${f}")
  endif()
endforeach()

check_tour(${root}/usr/games/zorvik ${WORK}/shots "the packaged game")
