# Run by CPack on the staged files before the .deb is made: the Debian layout of a game.
# - The program goes to /usr/games, as Debian's policy puts games; it finds its resources as
#   ../share/zorvik from there just as from /usr/bin.
# - The font is Debian's own (the package depends on fonts-quicksand), linked instead of copied.
set(usr ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr)
if(NOT EXISTS ${usr}/bin/zorvik)
  message(FATAL_ERROR "deb layout: no usr/bin/zorvik in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
file(MAKE_DIRECTORY ${usr}/games)
file(RENAME ${usr}/bin/zorvik ${usr}/games/zorvik)
file(REMOVE_RECURSE ${usr}/bin)
set(font ${usr}/share/zorvik/android/fonts/Quicksand-Bold.ttf)
if(EXISTS ${font})
  file(REMOVE ${font})
  file(CREATE_LINK ../../../fonts/truetype/quicksand/Quicksand-Bold.ttf ${font} SYMBOLIC)
  # Debian's font is Debian's to check: it leaves the game's resource list (docs/resources.md).
  set(checklist ${usr}/share/zorvik/resources.list)
  file(STRINGS ${checklist} entries)
  list(FILTER entries EXCLUDE REGEX " android/fonts/Quicksand-Bold\\.ttf$")
  list(JOIN entries "\n" entries)
  file(WRITE ${checklist} "${entries}\n")
endif()
