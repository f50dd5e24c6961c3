# SPDX-License-Identifier: GPL-2.0-or-later
# The Windows build's tests, run under wine (CMAKE_CROSSCOMPILING_EMULATOR, tests/windows/wine.sh,
# in the prefix ZIZE_WINEPREFIX, made first by windows.prefix): the unit tests in one run, and the
# whole program in a console and its window under Xvfb, compared with a Linux build's zize_replay
# and zize (ZIZE_HOST_BUILD); and the zip's contents and zize.exe's resources.
set(ZIZE_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "The wine prefix the tests run in")
set(ZIZE_HOST_BUILD "" CACHE PATH "A Linux build of zize, for its zize_replay and zize")
set(wine ${CMAKE_CURRENT_SOURCE_DIR}/windows/wine.sh)
# What the program leaves the console's modes as.
add_executable(console_mode windows/console_mode.cpp)
add_test(NAME windows.prefix COMMAND ${wine})
add_test(NAME windows.unit COMMAND zize_tests)
add_test(NAME windows.process COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/windows/test_wine.py)
# The zip (made by cpack before the tests) and zize.exe's resources; no wine needed.
add_test(NAME windows.package COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/windows/test_package.py)
set_tests_properties(windows.package PROPERTIES ENVIRONMENT
  "ZIZE_ZIP=${ZIZE_WINDOWS_ZIP};ZIZE_LIBRARIES_FILE=${ZIZE_LIBRARIES_FILE};ZIZE_LINKED=${PNG_LIBRARY_RELEASE}|${ZLIB_LIBRARY_RELEASE}|${SDL2_DIR};ZIZE_EXE=$<TARGET_FILE:zize>;ZIZE_VERSION=${PROJECT_VERSION};PYTHONPATH=${CMAKE_CURRENT_SOURCE_DIR}/windows")
set_tests_properties(windows.prefix PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 300)
# One at a time: the process test keeps the prefix's wine server running for its many starts.
set_tests_properties(windows.unit windows.process PROPERTIES FIXTURES_REQUIRED wine_prefix RESOURCE_LOCK wine_prefix
                     TIMEOUT 600)
set_tests_properties(windows.prefix windows.unit PROPERTIES ENVIRONMENT "WINEPREFIX=${ZIZE_WINEPREFIX}")
set_tests_properties(windows.process PROPERTIES ENVIRONMENT
  "ZIZE_EXE=$<TARGET_FILE:zize>;ZIZE_CONSOLE_MODE=$<TARGET_FILE:console_mode>;ZIZE_HOST_BUILD=${ZIZE_HOST_BUILD};WINEPREFIX=${ZIZE_WINEPREFIX};ZIZE_WINE=${wine};PYTHONPATH=${CMAKE_CURRENT_SOURCE_DIR}/process:${PROJECT_SOURCE_DIR}/tools/map")
