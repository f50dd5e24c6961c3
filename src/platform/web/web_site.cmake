# SPDX-License-Identifier: GPL-2.0-or-later
# Puts the web page together in OUT: the linked program (LINKED), the page's files (PAGE) and the
# icons (ICONS), each under a name with the first 10 digits of its SHA-256, the names written
# into the files that refer to them. index.html and zize-sw.js keep their names: the address the
# visitor opens and the service worker's, which the browser checks for a new version. Files of an
# earlier build are removed.
# The scripts and the style sheet are minified with esbuild (MINIFY) first.
#     cmake -DLINKED=... -DPAGE=... -DICONS=... -DOUT=... -DMINIFY=... -P web_site.cmake
cmake_policy(SET CMP0057 NEW)
file(MAKE_DIRECTORY "${OUT}")
set(written "")

# Copies FILE into OUT as NAME with its hash before the extension; the new name goes in VAR.
function(put_hashed file name var)
  file(SHA256 "${file}" hash)
  string(SUBSTRING "${hash}" 0 10 hash)
  string(REGEX REPLACE "^([^.]+)\\.(.*)$" "\\1.${hash}.\\2" hashed "${name}")
  configure_file("${file}" "${OUT}/${hashed}" COPYONLY)
  set(${var} "${hashed}" PARENT_SCOPE)
  set(written ${written} "${hashed}" PARENT_SCOPE)
endfunction()

# Writes TEXT to a file of the build's own and returns that file in VAR.
function(staged text name var)
  set(file "${OUT}/.${name}")
  file(WRITE "${file}" "${text}")
  set(${var} "${file}" PARENT_SCOPE)
endfunction()

# FILE minified into a file of the build's own, returned in VAR.
function(minified file name var)
  set(small "${OUT}/.${name}")
  execute_process(COMMAND "${MINIFY}" --minify --log-level=warning "--outfile=${small}" "${file}"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "esbuild could not minify ${file}")
  endif()
  set(${var} "${small}" PARENT_SCOPE)
endfunction()

# Copies FILE, minified, into OUT as NAME with its hash; the new name goes in VAR.
function(put_minified file name var)
  minified("${file}" "${name}" small)
  put_hashed("${small}" "${name}" hashed)
  file(REMOVE "${small}")
  set(${var} "${hashed}" PARENT_SCOPE)
  set(written ${written} PARENT_SCOPE)
endfunction()

# TEXT with every quoted name in NAMES replaced by its hashed name (the variable name_<name>).
function(rename text names var)
  foreach(name IN LISTS names)
    string(REPLACE "\"${name}\"" "\"${name_${name}}\"" text "${text}")
  endforeach()
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

put_minified("${LINKED}/zize.js" zize.js name_zize.js)
put_hashed("${LINKED}/zize.wasm" zize.wasm name_zize.wasm)
put_minified("${PAGE}/zize-page.js" zize-page.js name_zize-page.js)
put_minified("${PAGE}/zize.css" zize.css name_zize.css)
put_hashed("${ICONS}/zize-64.png" zize-64.png name_zize-64.png)
put_hashed("${ICONS}/zize-256.png" zize-256.png name_zize-256.png)

file(READ "${PAGE}/zize.webmanifest" manifest)
rename("${manifest}" "zize-64.png;zize-256.png" manifest)
staged("${manifest}" zize.webmanifest manifest_file)
put_hashed("${manifest_file}" zize.webmanifest name_zize.webmanifest)
file(REMOVE "${manifest_file}")

file(READ "${PAGE}/index.html" page)
rename("${page}" "zize.js;zize.wasm;zize-page.js;zize.css;zize-64.png;zize.webmanifest" page)
file(WRITE "${OUT}/index.html" "${page}")

# The service worker keeps the page and its files; its version is that of the whole set, so a
# new build is a new worker with a cache of its own.
list(SORT written)
string(SHA256 version "${page}${written}")
string(SUBSTRING "${version}" 0 10 version)
list(TRANSFORM written PREPEND "'")
list(TRANSFORM written APPEND "'")
set(files "${written}")
list(JOIN files ", " files)
minified("${PAGE}/zize-sw.js" zize-sw.js worker_file)
file(READ "${worker_file}" worker)
file(REMOVE "${worker_file}")
string(REPLACE "\"@VERSION@\"" "\"zize-${version}\"" worker "${worker}")
string(REPLACE "\"@FILES@\"" "${files}" worker "${worker}")
file(WRITE "${OUT}/zize-sw.js" "${worker}")

# What an earlier build left: files of the page that are not this build's.
file(GLOB previous RELATIVE "${OUT}" "${OUT}/zize*")
foreach(name IN LISTS previous)
  if(NOT "'${name}'" IN_LIST written AND NOT name STREQUAL "zize-sw.js")
    file(REMOVE "${OUT}/${name}")
  endif()
endforeach()
