// SPDX-License-Identifier: GPL-2.0-or-later
// The picture in the terminal where the build has no screen for it (Windows, whose console is no
// VT terminal everywhere): choosing it opens none, and says why.
#include "terminal_screen.h"

namespace platform {

std::unique_ptr<TerminalScreen> TerminalScreen::open(const GraphicsDevice&, std::optional<EncodingRequest>,
                                                     std::string& reason) {
    reason = "this build shows the picture in its window only, not in the console";
    return nullptr;
}

} // namespace platform
