// SPDX-License-Identifier: GPL-2.0-or-later
// What the console's way back needs to know of the terminal screen's writes.
#pragma once

namespace platform {

// Whether a write of console_write's is under way: one cut off (by a signal, or by the end of the
// process) may have left an image or a control string open.
bool console_write_under_way();

} // namespace platform
