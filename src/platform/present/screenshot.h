// SPDX-License-Identifier: GPL-2.0-or-later
// Saving the visual page as zize-NNN.png, the first number free, over the system's files.
#pragma once

#include <string>

#include "graphics/page.h"

namespace platform {

// What saving a file gave: the name of the file written, or why none was.
struct Saved {
    std::string name;
    std::string error;
    bool ok() const { return error.empty(); }
};

// Writes the page as a PNG file of width x height pixels (at least the page's size; see
// encode_png), zize-NNN.png in `directory`, NNN the first number from 001 whose file does not
// exist yet. A file is never replaced: each is created exclusively. After a failure no file is
// left behind.
Saved save_screenshot(const Page& page, const std::string& directory, int width = kPageWidth,
                      int height = kPageHeight);

} // namespace platform
