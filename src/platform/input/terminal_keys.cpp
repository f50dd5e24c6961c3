// SPDX-License-Identifier: GPL-2.0-or-later
// Choices where the terminal is ambiguous or the original keyboard had no code:
// - ESC followed by a key that has no Alt code (Alt+Enter, Alt+Tab, Alt+punctuation, Alt+é) gives
//   ESC (27) and then the key as it is: the bytes may as well have been ESC typed just before it.
// - A sequence cut off by flush(): `ESC [` is Alt+[ (27, '['), `ESC O` is Alt+Shift+O (0, 24),
//   `ESC P` Alt+Shift+P, `ESC ]` and `ESC _` ESC and the key; anything longer was plainly a key's
//   sequence or a terminal's string and gives nothing, as does a cut-off UTF-8 character.
// - `ESC \` is the string terminator, never Alt+\: a terminal sends it alone after a string it
//   broke off.
// - A modifier DOS had no code for is dropped: Alt+Up is Up. Of several modifiers on a function
//   key, Alt wins over Ctrl and Ctrl over Shift, as on the original keyboard.
// - The keypad in application mode (`ESC O j` ... `ESC O y`) gives its operators as characters
//   and its digit keys as their cursor functions, the way they read with NumLock off.
#include "input/terminal_keys.h"

#include "input/cp437.h"
#include "input/scan_codes.h"

#include <algorithm>
#include <string_view>

namespace platform {

namespace {

constexpr std::uint8_t esc = 27;
// Longest control sequence held whole; a longer one is consumed without being kept. The
// terminal's answers, which list its features, may be longer than any key's sequence.
constexpr std::size_t max_sequence = 32;
constexpr std::size_t max_reply = 160;
// Answers nobody takes are dropped beyond this many.
constexpr std::size_t max_replies = 32;

enum Modifier : unsigned { shift = 1, alt = 2, ctrl = 4, meta = 8 };

void put_key(Key key, unsigned modifiers, std::vector<std::uint8_t>& out) {
    out.push_back(0);
    out.push_back(
        code_of(key, (modifiers & shift) != 0, (modifiers & ctrl) != 0, (modifiers & (alt | meta)) != 0));
}

bool is_final(std::uint8_t b) {
    return b >= 0x40 && b <= 0x7E;
}
bool is_parameter(std::uint8_t b) {
    return b >= 0x20 && b <= 0x3F;
}

// The numbers of a sequence's parameter bytes: "1;5" gives {1, 5}; an empty field gives 0.
// False when the bytes hold anything but digits and semicolons (private or intermediate bytes).
bool parse_parameters(std::string_view bytes, std::vector<unsigned>& numbers) {
    numbers.assign(1, 0);
    for (const char b : bytes) {
        if (b == ';') {
            numbers.push_back(0);
        } else if (b >= '0' && b <= '9') {
            unsigned& n = numbers.back();
            if (n < 10000) n = n * 10 + static_cast<unsigned>(b - '0');
        } else {
            return false;
        }
    }
    return true;
}

unsigned modifiers_of(const std::vector<unsigned>& numbers) {
    return numbers.size() >= 2 && numbers[1] >= 1 ? numbers[1] - 1 : 0;
}

bool tilde_key(unsigned number, Key& key) {
    switch (number) {
    case 1:
    case 7: key = Key::home; return true;
    case 2: key = Key::ins; return true;
    case 3: key = Key::del; return true;
    case 4:
    case 8: key = Key::end; return true;
    case 5: key = Key::pgup; return true;
    case 6: key = Key::pgdn; return true;
    case 11: key = Key::f1; return true;
    case 12: key = Key::f2; return true;
    case 13: key = Key::f3; return true;
    case 14: key = Key::f4; return true;
    case 15: key = Key::f5; return true;
    case 17: key = Key::f6; return true;
    case 18: key = Key::f7; return true;
    case 19: key = Key::f8; return true;
    case 20: key = Key::f9; return true;
    case 21: key = Key::f10; return true;
    case 23: key = Key::f11; return true;
    case 24: key = Key::f12; return true;
    default: return false;
    }
}

// The keys whose sequences end in a letter, in CSI and SS3 form alike.
bool letter_key(std::uint8_t final, Key& key) {
    switch (final) {
    case 'A': key = Key::up; return true;
    case 'B': key = Key::down; return true;
    case 'C': key = Key::right; return true;
    case 'D': key = Key::left; return true;
    case 'E':
    case 'G': key = Key::center; return true;
    case 'H': key = Key::home; return true;
    case 'F': key = Key::end; return true;
    case 'P': key = Key::f1; return true;
    case 'Q': key = Key::f2; return true;
    case 'R': key = Key::f3; return true;
    case 'S': key = Key::f4; return true;
    default: return false;
    }
}

// rxvt: Shift+arrows as CSI a-d, Ctrl+arrows as SS3 a-d.
bool rxvt_arrow(std::uint8_t final, Key& key) {
    switch (final) {
    case 'a': key = Key::up; return true;
    case 'b': key = Key::down; return true;
    case 'c': key = Key::right; return true;
    case 'd': key = Key::left; return true;
    default: return false;
    }
}

void csi(std::string_view parameters, std::uint8_t final, std::vector<std::uint8_t>& out) {
    std::vector<unsigned> numbers;
    if (!parse_parameters(parameters, numbers)) return;
    const unsigned modifiers = modifiers_of(numbers);
    Key key{};
    if (letter_key(final, key)) {
        put_key(key, modifiers, out);
    } else if (rxvt_arrow(final, key)) {
        put_key(key, shift, out);
    } else if (final == 'Z') {
        out.insert(out.end(), {0, kShiftTab});
    } else if (final == '~' && tilde_key(numbers[0], key)) {
        put_key(key, modifiers, out);
    } else if (final == '$' && tilde_key(numbers[0], key)) {
        put_key(key, shift, out); // rxvt: Shift
    } else if (final == '^' && tilde_key(numbers[0], key)) {
        put_key(key, ctrl, out); // rxvt: Ctrl
    } else if (final == '@' && tilde_key(numbers[0], key)) {
        put_key(key, ctrl | shift, out); // rxvt: Ctrl+Shift
    }
}

void ss3(std::string_view parameters, std::uint8_t final, std::vector<std::uint8_t>& out) {
    std::vector<unsigned> numbers;
    if (!parse_parameters(parameters, numbers)) return;
    // Some terminals put the modifier alone in front of the final byte: ESC O 5 D.
    const unsigned modifiers =
        numbers.size() == 1 && numbers[0] >= 1 ? numbers[0] - 1 : modifiers_of(numbers);
    Key key{};
    if (letter_key(final, key)) {
        put_key(key, modifiers, out);
        return;
    }
    if (rxvt_arrow(final, key)) {
        put_key(key, ctrl, out);
        return;
    }
    switch (final) {
    case 'M': out.push_back(13); return;
    case 'I': out.push_back(9); return;
    case 'X': out.push_back('='); return;
    case 'j': out.push_back('*'); return;
    case 'k': out.push_back('+'); return;
    case 'l': out.push_back(','); return;
    case 'm': out.push_back('-'); return;
    case 'o': out.push_back('/'); return;
    default: break;
    }
    static constexpr Key keypad[] = {Key::ins,    Key::end,   Key::down, Key::pgdn, Key::left, //
                                     Key::center, Key::right, Key::home, Key::up,   Key::pgup};
    if (final == 'n') {
        put_key(Key::del, modifiers, out);
    } else if (final >= 'p' && final <= 'y') {
        put_key(keypad[final - 'p'], modifiers, out);
    }
}

using Bytes = std::vector<std::uint8_t>;

// The strings a terminal sends: DCS `ESC P`, OSC `ESC ]` and APC `ESC _`, each up to the string
// terminator `ESC \` (an OSC also up to BEL). They are answers, never keys, and are kept whole.
bool starts_string(std::uint8_t byte) {
    return byte == 'P' || byte == ']' || byte == '_';
}

void complete(Bytes& held, Bytes& out) {
    if (held.size() == 1 && held[0] == esc) {
        out.push_back(esc);
    } else if (held.size() == 2 && held[1] == '[') {
        out.insert(out.end(), {esc, '['});
    } else if (held.size() == 2 && held[1] == 'O') {
        out.insert(out.end(), {0, alt_code('O')});
    } else if (held.size() == 2 && held[1] == 'P') {
        out.insert(out.end(), {0, alt_code('P')});
    } else if (held.size() == 2 && (held[1] == ']' || held[1] == '_')) {
        out.insert(out.end(), {esc, held[1]});
    }
    held.clear();
}

void plain(Bytes& held, std::uint8_t byte, Bytes& out) {
    if (byte == esc) {
        held.push_back(byte);
    } else if (byte == 0) {
        out.insert(out.end(), {0, kCtrlTwo});
    } else if (byte == 127) {
        out.push_back(8);
    } else if (byte < 0x80) {
        out.push_back(byte);
    } else if (byte >= 0xC2 && byte <= 0xF4) {
        held.push_back(byte);
    }
    // Anything else cannot start a UTF-8 character and is dropped.
}

// The letter whose eighth bit set gives `c`, or 0.
char eight_bit_letter(long c) {
    if (c < 0x80 || c > 0xFF) return 0;
    const auto letter = static_cast<char>(c - 0x80);
    return (letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z') ? letter : 0;
}

void utf8(Bytes& held, std::uint8_t byte, Bytes& out, bool eight_bit_meta) {
    held.push_back(byte);
    int used = 0;
    const long c = decode_utf8(held.data(), static_cast<int>(held.size()), used);
    if (c >= 0) {
        held.clear();
        if (const char letter = eight_bit_meta ? eight_bit_letter(c) : 0) {
            out.insert(out.end(), {0, alt_code(letter)});
            return;
        }
        const int code = unicode_to_cp437(static_cast<char32_t>(c));
        if (code >= 0) out.push_back(static_cast<std::uint8_t>(code));
    } else if (static_cast<std::size_t>(used) < held.size()) {
        // The new byte does not continue the character: what came before is dropped and the
        // new byte starts afresh.
        held.clear();
        plain(held, byte, out);
    }
    // Otherwise the character is still incomplete.
}

void after_escape(Bytes& held, std::uint8_t byte, Bytes& out) {
    if (byte == '[' || byte == 'O' || starts_string(byte)) {
        held.push_back(byte);
        return;
    }
    if (byte == '\\') {
        held.clear(); // a string terminator without its string: no key
        return;
    }
    if (byte == esc) {
        out.push_back(esc); // the second ESC stays held
        return;
    }
    held.clear();
    out.push_back(0);
    if (const std::uint8_t code = alt_code(static_cast<char>(byte))) {
        out.push_back(code);
    } else if (byte == 127 || byte == 8) {
        out.push_back(kAltBackspace);
    } else {
        out.back() = esc;
        plain(held, byte, out);
    }
}

void keep_reply(const Bytes& bytes, std::vector<std::string>& replies) {
    if (replies.size() < max_replies) replies.emplace_back(bytes.begin(), bytes.end());
}

// A mouse report a program before this one may have left switched on; never a key. X10's is
// `ESC [ M` and three bytes of any value (button, column and row, each plus 32); SGR's (1006) is
// `ESC [ < b ; x ; y M` or `m`, urxvt's (1015) `ESC [ b ; x ; y M`, which no key's sequence is.
constexpr std::size_t x10_mouse_size = 6;
bool in_x10_mouse(const Bytes& held) {
    return held.size() >= 3 && held[1] == '[' && held[2] == 'M';
}
bool is_sgr_mouse(const Bytes& held, std::uint8_t final) {
    return held.size() > 2 && held[2] == '<' && (final == 'M' || final == 'm');
}

// An answer to a question, not a key: one with a private parameter byte first (device
// attributes `ESC [ ? ... c` and `ESC [ > ... c`, mode reports `ESC [ ? ... $ y`), or a window
// report (ending in 't'); no key's sequence is so.
bool is_csi_reply(const Bytes& held, std::uint8_t final) {
    return final == 't' || (held.size() > 2 && held[2] >= '<' && held[2] <= '?');
}

// A byte of a string. An ESC that is not the start of its terminator ends the string unfinished
// and begins a sequence of its own, as in the terminals themselves.
void string_byte(Bytes& held, std::uint8_t byte, Bytes& out, std::vector<std::string>& replies) {
    const bool after_escape_byte = held.size() > 2 && held.back() == esc;
    if (after_escape_byte && byte != '\\') {
        // rxvt-unicode ends its answers with a bare ESC: kept as an answer all the same.
        held.back() = '\\';
        held.insert(held.end() - 1, esc);
        keep_reply(held, replies);
        held.assign({esc});
        if (byte != esc) after_escape(held, byte, out);
        return;
    }
    if (byte == '\\' && after_escape_byte) {
        held.push_back(byte);
        keep_reply(held, replies);
        held.clear();
        return;
    }
    if (byte == 7 && held[1] == ']') {
        held.push_back(byte);
        keep_reply(held, replies);
        held.clear();
        return;
    }
    // A string too long to be one we asked for keeps its start and its last byte only.
    if (held.size() >= max_reply) held.resize(3);
    held.push_back(byte);
}

void sequence(Bytes& held, std::uint8_t byte, Bytes& out, std::vector<std::string>& replies) {
    if (starts_string(held[1])) {
        string_byte(held, byte, out, replies);
        return;
    }
    if (in_x10_mouse(held)) {
        held.push_back(byte);
        if (held.size() == x10_mouse_size) held.clear();
        return;
    }
    const bool is_csi = held[1] == '[';
    const bool linux_console = is_csi && held.size() == 3 && held[2] == '[';
    // rxvt ends a modified key with '$', which is otherwise an intermediate byte (as in a mode
    // report, `ESC [ ? 1036 ; 1 $ y`).
    const bool private_sequence = is_csi && held.size() > 2 && held[2] >= '<' && held[2] <= '?';
    const bool ends = is_final(byte) || (is_csi && byte == '$' && !linux_console && !private_sequence);

    if (ends) {
        const std::string_view parameters(reinterpret_cast<const char*>(held.data()) + 2, held.size() - 2);
        if (linux_console) {
            if (byte >= 'A' && byte <= 'E') put_key(static_cast<Key>(byte - 'A'), 0, out);
        } else if (is_csi) {
            if (held.size() == 2 && (byte == '[' || byte == 'M')) {
                held.push_back(byte);
                return;
            }
            if (is_sgr_mouse(held, byte)) {
                held.clear();
                return;
            }
            if (is_csi_reply(held, byte)) {
                held.push_back(byte);
                keep_reply(held, replies);
                held.clear();
                return;
            }
            csi(parameters, byte, out);
        } else {
            ss3(parameters, byte, out);
        }
        held.clear();
        return;
    }

    const bool continues = is_csi ? is_parameter(byte) && !linux_console : byte >= 0x30 && byte <= 0x3F;
    if (continues) {
        held.push_back(byte);
        const bool private_reply = is_csi && held.size() > 2 && held[2] == '?';
        if (held.size() >= (private_reply ? max_reply : max_sequence)) {
            // A private parameter byte, which no key's sequence has, makes the rest of this
            // runaway sequence one unknown sequence that gives nothing.
            const std::uint8_t introducer = held[1];
            held.assign({esc, introducer, '?'});
        }
        return;
    }

    // The sequence is broken off by a byte that cannot be part of it. Bare `ESC [` and `ESC O`
    // were Alt with that key; anything longer is dropped. The byte then counts on its own.
    if (held.size() == 2) {
        complete(held, out);
    }
    held.clear();
    plain(held, byte, out);
}

} // namespace

int escape_timeout_ms(const char* escdelay) {
    constexpr int kDefault = 100;
    constexpr int kLongest = 10000;
    if (escdelay == nullptr || *escdelay == '\0') return kDefault;
    int ms = 0;
    for (const char* c = escdelay; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return kDefault;
        ms = std::min(kLongest, ms * 10 + (*c - '0'));
    }
    return ms;
}

bool TerminalDecoder::pending() const {
    return !held_.empty();
}

void TerminalDecoder::feed(std::uint8_t byte, std::vector<std::uint8_t>& out) {
    if (held_.empty()) {
        plain(held_, byte, out);
    } else if (held_[0] != esc) {
        utf8(held_, byte, out, eight_bit_meta_);
    } else if (held_.size() == 1) {
        after_escape(held_, byte, out);
    } else {
        sequence(held_, byte, out, replies_);
    }
}

void TerminalDecoder::flush(std::vector<std::uint8_t>& out) {
    complete(held_, out);
}

void TerminalDecoder::take_replies(std::vector<std::string>& out) {
    out.insert(out.end(), replies_.begin(), replies_.end());
    replies_.clear();
}

} // namespace platform
