# SPDX-License-Identifier: GPL-2.0-or-later
# The program as a web page (built with Emscripten): one folder that any web host can serve as it
# is. index.html and the service worker keep their names; every other file is named with a hash of
# its content (zize.<hash>.wasm), so that a page never mixes the files of two builds.
set(ZIZE_WEB_OUTPUT "${CMAKE_BINARY_DIR}/site" CACHE PATH "The folder the web page is built into")
set(web_linked "${CMAKE_BINARY_DIR}/web-linked")

# Asyncify lets the program's blocking key wait hand the page back to the browser. MODULARIZE makes
# each run a fresh instance, so that the page can start the program again after it ended. The key
# queue and the calls the page makes never wait, so Asyncify need not make them resumable. The one
# call through a pointer that can wait is the screen's wait, made by the key waits of conio.cpp
# (getch's look at the screen never waits): only there are such calls made resumable, which makes
# the program a tenth smaller (-sASYNCIFY_ADVISE=1 lists what can wait, and why). The picture is
# drawn at the canvas's size, which a large screen makes larger than the first memory.
target_link_options(zize PRIVATE
  -sASYNCIFY
  -sASYNCIFY_IMPORTS=sleep_until_woken
  -sASYNCIFY_IGNORE_INDIRECT=1
  "-sASYNCIFY_ADD=['getch*','*wait_for_key*']"
  "-sASYNCIFY_REMOVE=['platform::KeyQueue::*','zize_key_down','zize_draw_picture','zize_save_picture','zize_page_text','zize_type_codes','zize_pointer_down','zize_pointer_move','zize_pointer_up','zize_pointer_cancel','zize_pointer_wheel','zize_pointer_pinch','zize_drag_settled']"
  -sMODULARIZE=1
  -sEXPORT_NAME=createZize
  -sEXIT_RUNTIME=1
  -sENVIRONMENT=web
  -sMALLOC=emmalloc
  -sALLOW_MEMORY_GROWTH=1
  "-sINCOMING_MODULE_JS_API=['onExit','instantiateWasm','onRuntimeInitialized']"
  -sTEXTDECODER=2
  -sSUPPORT_LONGJMP=0
  -sEXPORTED_FUNCTIONS=_main,_zize_key_down,_zize_draw_picture,_zize_save_picture,_zize_page_text,_zize_type_codes,_zize_pointer_down,_zize_pointer_move,_zize_pointer_up,_zize_pointer_cancel,_zize_pointer_wheel,_zize_pointer_pinch,_zize_drag_settled,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=allocateUTF8,UTF8ToString)
# Nothing throws or asks for a type at run time, and the whole program is optimised as one at the
# link, for size: a download a fifth smaller. Bulk memory makes each copy and fill one instruction
# that the browser runs at the speed of its own memcpy: the picture's rows are copies.
foreach(target zize_platform zize_program zize)
  target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti -flto -Oz -mbulk-memory)
endforeach()
target_link_options(zize PRIVATE -flto -Oz -mbulk-memory)
set_target_properties(zize PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${web_linked}")

# esbuild minifies the scripts and the style sheet.
find_program(ZIZE_ESBUILD esbuild REQUIRED)
set(page_sources index.html zize-page.js zize.css zize.webmanifest zize-sw.js)
list(TRANSFORM page_sources PREPEND "${CMAKE_CURRENT_LIST_DIR}/page/")
add_custom_command(OUTPUT "${ZIZE_WEB_OUTPUT}/index.html"
  COMMAND ${CMAKE_COMMAND} -DLINKED=${web_linked} -DPAGE=${CMAKE_CURRENT_LIST_DIR}/page
          -DICONS=${PROJECT_SOURCE_DIR}/docs/icons -DOUT=${ZIZE_WEB_OUTPUT}
          -DMINIFY=${ZIZE_ESBUILD}
          -P ${CMAKE_CURRENT_LIST_DIR}/web_site.cmake
  DEPENDS zize ${page_sources} ${CMAKE_CURRENT_LIST_DIR}/web_site.cmake
          ${PROJECT_SOURCE_DIR}/docs/icons/zize-64.png ${PROJECT_SOURCE_DIR}/docs/icons/zize-256.png)
add_custom_target(web_page ALL DEPENDS "${ZIZE_WEB_OUTPUT}/index.html")
