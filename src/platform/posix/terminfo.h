// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal's own description of its control sequences: its entry in the terminfo database,
// found through TERM, for standard output.
#pragma once

#include <string>

namespace platform {

// Whether TERM names a terminal the database describes. Looked up once.
bool terminfo_entry_found();

// The string capability `name` of that entry (such as "clear", "smcup", "civis"), with any padding
// taken out: the bytes to write. Empty when the entry lacks it, or when there is no entry.
std::string terminfo_string(const char* name);

} // namespace platform
