# SPDX-License-Identifier: GPL-2.0-or-later
# What `cmake --install` puts under the prefix: the binary, the manual page and the changelog with
# this release's version and date, the desktop entry, its icon in the hicolor theme, the AppStream
# metainfo and the copyright file.
include(GNUInstallDirs)

set(ZIZE_RELEASE_DATE 2026-12-24)
set(ZIZE_PACKAGE_CONTACT "The zize developers <zize@users.noreply.github.com>"
    CACHE STRING "The maintainer named in the package and its changelog")
execute_process(COMMAND date -u -R -d "${ZIZE_RELEASE_DATE}" OUTPUT_VARIABLE ZIZE_RELEASE_DATE_RFC2822
                OUTPUT_STRIP_TRAILING_WHITESPACE)

set(ZIZE_HOMEPAGE_URL "" CACHE STRING "The project's home page, for the metainfo (none when empty)")
set(ZIZE_SCREENSHOT_URL "" CACHE STRING
    "The https address where docs/zize.png is published, for the metainfo's screenshot (none when empty)")

set(zize_docs ${PROJECT_BINARY_DIR}/docs)
configure_file(docs/zize.1.in ${zize_docs}/zize.1 @ONLY)
set(ZIZE_METAINFO_IN ${PROJECT_SOURCE_DIR}/docs/io.github.zize.Zize.metainfo.xml.in)
set(ZIZE_METAINFO_OUT ${zize_docs}/io.github.zize.Zize.metainfo.xml)
include(cmake/Metainfo.cmake)
configure_file(docs/changelog.in ${zize_docs}/changelog @ONLY)

install(TARGETS zize RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${zize_docs}/zize.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES docs/zize.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${zize_docs}/io.github.zize.Zize.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 64 128 256)
  install(FILES docs/icons/zize-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME zize.png)
endforeach()
install(FILES docs/copyright ${zize_docs}/changelog DESTINATION ${CMAKE_INSTALL_DOCDIR})
