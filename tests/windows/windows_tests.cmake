# SPDX-License-Identifier: GPL-2.0-or-later
# The Windows build's tests, run under wine (CMAKE_CROSSCOMPILING_EMULATOR, tests/windows/wine.sh,
# in the prefix ZIZE_WINEPREFIX): the unit tests in one run, and the whole program in a console
# and its window under Xvfb, compared with the Linux build's zize_replay and zize (ZIZE_HOST_BUILD).
set(ZIZE_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "The wine prefix the tests run in")
set(ZIZE_HOST_BUILD "" CACHE PATH "A Linux build of zize, for its zize_replay and zize")
add_test(NAME windows.unit COMMAND zize_tests)
set_tests_properties(windows.unit PROPERTIES ENVIRONMENT "WINEPREFIX=${ZIZE_WINEPREFIX}" TIMEOUT 300)
add_test(NAME windows.process COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/windows/test_wine.py)
set_tests_properties(windows.process PROPERTIES
                     ENVIRONMENT "ZIZE_EXE=$<TARGET_FILE:zize>;ZIZE_HOST_BUILD=${ZIZE_HOST_BUILD};WINEPREFIX=${ZIZE_WINEPREFIX};ZIZE_WINE=${CMAKE_CURRENT_SOURCE_DIR}/windows/wine.sh;PYTHONPATH=${CMAKE_CURRENT_SOURCE_DIR}/process:${PROJECT_SOURCE_DIR}/tools/map"
                     TIMEOUT 600)
