# SPDX-License-Identifier: GPL-2.0-or-later
# On Windows: zize.exe with its licence and README in one zip file, made by `cpack -G ZIP`
# (scripts/windows.sh), zize-<version>-windows-x86_64.zip.
install(TARGETS zize RUNTIME DESTINATION .)
install(FILES LICENSE README.md DESTINATION .)
set(CPACK_PACKAGE_NAME zize)
set(CPACK_PACKAGE_VENDOR "The zize developers")
set(CPACK_PACKAGE_FILE_NAME zize-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_GENERATOR ZIP)
include(CPack)
