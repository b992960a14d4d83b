# The Debian package (`cpack` in the build folder): the installed game under /usr
# with its runtime Depends worked out by dpkg-shlibdeps from the program itself, plus what it
# starts (xdg-utils opens web pages and mail) and the font it shares with the system
# (fonts-quicksand). packaging/check_deb.cmake builds, checks, installs and plays it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorvik)
set(CPACK_PACKAGE_VENDOR "The Zorvik developers")
set(CPACK_PACKAGE_CONTACT "The Zorvik developers <developers@zorvik.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cooking game for children")
set(CPACK_PACKAGE_DESCRIPTION
    "Zorvik is a cooking game for children, held in portrait: make a juice, a\n"
    "salad and a sandwich through hands-on steps (cut, pour, blend, stir, fry,\n"
    "toast, decorate), eat each dish bite by bite, then arrange the whole meal on\n"
    "a tray and eat that too. Web pages and mail open only after a question for\n"
    "grown-ups. In English, Spanish, French, German and Brazilian Portuguese.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://zorvik.org")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, fonts-quicksand")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_layout.cmake)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The package holds only what `install` puts under the prefix; the tests and benchmarks stay out.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/")
include(CPack)
