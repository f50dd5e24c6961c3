# SPDX-License-Identifier: GPL-2.0-or-later
# Writes the AppStream metainfo (ZIZE_METAINFO_OUT) from its template (ZIZE_METAINFO_IN) with the
# version and release date, and the home page and the screenshot where their addresses are given:
# AppStream takes only absolute addresses, which a build from a plain checkout does not know.
# Included by Install.cmake; also run alone with -P (and -D for each variable) by the release test.
set(ZIZE_METAINFO_LINKS "")
if(ZIZE_HOMEPAGE_URL)
  string(APPEND ZIZE_METAINFO_LINKS "  <url type=\"homepage\">${ZIZE_HOMEPAGE_URL}</url>\n")
endif()
if(ZIZE_SCREENSHOT_URL)
  string(APPEND ZIZE_METAINFO_LINKS
         "  <screenshots>\n"
         "    <screenshot type=\"default\">\n"
         "      <caption>The archipelago zoomed in twice, with the help box</caption>\n"
         "      <image type=\"source\" width=\"1280\" height=\"960\">${ZIZE_SCREENSHOT_URL}</image>\n"
         "    </screenshot>\n"
         "  </screenshots>\n")
endif()
configure_file(${ZIZE_METAINFO_IN} ${ZIZE_METAINFO_OUT} @ONLY)
