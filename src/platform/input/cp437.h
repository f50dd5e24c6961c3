// SPDX-License-Identifier: GPL-2.0-or-later
// The original machine's character set: code page 437.
#pragma once

namespace platform {

// The code page 437 code (1-255) of a Unicode character, or -1 when it has none.
int unicode_to_cp437(char32_t c);

// Decodes one UTF-8 character from `s` (of `length` bytes); sets `used` to the bytes it took (at
// least 1). Returns the character, or -1 for a malformed or incomplete sequence.
long decode_utf8(const unsigned char* s, int length, int& used);

} // namespace platform
