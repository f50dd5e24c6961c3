# SPDX-License-Identifier: GPL-2.0-or-later
# The Debian package, made by `cpack -G DEB` (scripts/package.sh) from what cmake/Install.cmake
# installs, under /usr. Its dependencies are those dpkg-shlibdeps finds for the binary.
set(CPACK_PACKAGE_NAME zize)
set(CPACK_PACKAGE_VENDOR "The zize developers")
set(CPACK_PACKAGE_CONTACT "${ZIZE_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for a built-in archipelago map, zoomed from the keyboard")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SOURCE_IGNORE_FILES "/build/" "/\\\\.git/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# CPack puts the summary before this, as the synopsis.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Zize is a native port of a DOS-era viewer. It shows its built-in outline
map of an island archipelago in a 640 x 350, 16-colour window drawn at the
shape of a 4:3 screen, and lets you zoom and pan it from the keyboard, key
for key as the original did. The help box is drawn in the PC's classic
8 x 8 characters.")

set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianStaging.cmake)

include(CPack)
