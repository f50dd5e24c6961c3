// SPDX-License-Identifier: GPL-2.0-or-later
// The text written on a page in the built-in 8 x 8 font, read back from its pixels, for a screen
// reader, which cannot see the picture: the help box's lines, or the remark at a large
// magnification.
#pragma once

#include <string>
#include <vector>

#include "graphics/page.h"

namespace platform {

// The lines of text on the page, top to bottom, each without its leading and trailing blanks. A
// character is an 8 x 8 cell whose pixels of one colour are exactly its glyph's, the others of any;
// characters side by side on a row (blank cells between them read as spaces) make a line, and
// only lines with three letters or digits or more count, so that the picture's own strokes are not
// taken for text.
std::vector<std::string> page_text(const Page& page);

} // namespace platform
