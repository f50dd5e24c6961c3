// SPDX-License-Identifier: GPL-2.0-or-later
// Between the console's reader and its settings: the reader tells of a change of size.
#pragma once

namespace platform {

// Calls what console_on_resize set, if anything.
void console_resized();

} // namespace platform
