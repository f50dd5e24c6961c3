// SPDX-License-Identifier: GPL-2.0-or-later
// What the window's choice of display reads from the environment.
#pragma once

#include <cstdlib>

namespace platform {

// Whether the variable is set to something: an empty value names nothing, as SDL takes it.
inline bool env_set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

} // namespace platform
