# The Debian package: `cpack` in the build folder (or `cmake --build . --target
# package`) writes kelvane_<version>_amd64.deb. Its dependencies are worked out
# by dpkg-shlibdeps (from dpkg-dev) from the libraries the programs link.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Dravik)
set(CPACK_PACKAGE_CONTACT "Kelvane maintainers <maintainers@kelvane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Browse, play and publish collections of Flash movies")
set(CPACK_PACKAGE_DESCRIPTION
  "Kelvane shows the Flash movies (SWF) of a folder as live thumbnails, plays them in its
viewer with its own movie engine, finds movies in folder trees and makes stand-alone
players, screen savers, animated desktops and autorun discs of them. File managers get
thumbnails of Flash movies through its thumbnailer.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KELVANE_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Help pages and web pages open in the desktop's programs; mail goes through
# xdg-email.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
