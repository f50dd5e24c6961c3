# SPDX-License-Identifier: GPL-2.0-or-later
# Run by CPack on the files it is about to package, to give them the shape of Debian's own
# packages: the binary stripped as dh_strip does it, the manual page and the changelog compressed
# with gzip -9n (no name or time stamp inside).
set(usr "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "failed: ${ARGN}")
  endif()
endfunction()

run(strip --remove-section=.comment --remove-section=.note "${usr}/bin/zize")
run(gzip -9nf "${usr}/share/man/man1/zize.1" "${usr}/share/doc/zize/changelog")
