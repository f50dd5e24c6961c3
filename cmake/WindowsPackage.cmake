# SPDX-License-Identifier: GPL-2.0-or-later
# On Windows: zize.exe in one zip file, made by `cpack -G ZIP` (scripts/windows.sh),
# zize-<version>-windows-x86_64.zip, with a short README.txt of its own, the licence and the list
# of the libraries linked in (ZIZE_LIBRARIES_FILE, which scripts/windows.sh writes), in Windows'
# line endings, and the whole README.md beside them.
set(ZIZE_LIBRARIES_FILE "" CACHE FILEPATH "The text that names the libraries zize.exe links, for the zip")
configure_file(src/platform/windows/README.txt.in ${CMAKE_BINARY_DIR}/package/README.txt @ONLY NEWLINE_STYLE CRLF)
# The licence has no @ to replace.
configure_file(LICENSE ${CMAKE_BINARY_DIR}/package/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
install(TARGETS zize RUNTIME DESTINATION .)
install(FILES ${CMAKE_BINARY_DIR}/package/README.txt ${CMAKE_BINARY_DIR}/package/LICENSE.txt README.md DESTINATION .)
if(ZIZE_LIBRARIES_FILE)
  install(FILES ${ZIZE_LIBRARIES_FILE} DESTINATION .)
endif()
set(CPACK_PACKAGE_NAME zize)
set(CPACK_PACKAGE_VENDOR "The zize developers")
set(CPACK_PACKAGE_FILE_NAME zize-${PROJECT_VERSION}-windows-x86_64)
set(ZIZE_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/${CPACK_PACKAGE_FILE_NAME}.zip)
set(CPACK_GENERATOR ZIP)
include(CPack)
