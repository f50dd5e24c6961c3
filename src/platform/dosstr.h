// The original run-time library's string comparison without regard to case.
#pragma once

#include <cstddef>
#include <strings.h>

// 0 when the first n characters of s and t match, ignoring case.
inline int strnicmp(const char* s, const char* t, std::size_t n) {
    return strncasecmp(s, t, n);
}
