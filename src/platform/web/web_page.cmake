# SPDX-License-Identifier: GPL-2.0-or-later
# The program as a web page (built with Emscripten): zize.js and zize.wasm beside the page's own
# files, in one folder that any web host can serve as it is.
set(ZIZE_WEB_OUTPUT "${CMAKE_BINARY_DIR}/site" CACHE PATH "The folder the web page is built into")

# Asyncify lets the program's blocking key wait hand the page back to the browser. MODULARIZE makes
# each run a fresh instance, so that the page can start the program again after it ended.
target_link_options(zize PRIVATE
  -sASYNCIFY
  -sASYNCIFY_IMPORTS=sleep_until_woken
  -sMODULARIZE=1
  -sEXPORT_NAME=createZize
  -sEXIT_RUNTIME=1
  -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=_main,_zize_key_down,_zize_scale_plan,_zize_save_picture,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=allocateUTF8)
set_target_properties(zize PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${ZIZE_WEB_OUTPUT}")

set(page_outputs "")
foreach(file index.html zize-page.js)
  add_custom_command(OUTPUT "${ZIZE_WEB_OUTPUT}/${file}"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_CURRENT_LIST_DIR}/page/${file}" "${ZIZE_WEB_OUTPUT}/${file}"
    DEPENDS "${CMAKE_CURRENT_LIST_DIR}/page/${file}")
  list(APPEND page_outputs "${ZIZE_WEB_OUTPUT}/${file}")
endforeach()
add_custom_target(web_page ALL DEPENDS ${page_outputs})
