// SPDX-License-Identifier: GPL-2.0-or-later
// Each key's bytes name a key's position and its modifiers, and the keyboard model gives the
// codes, as for every other screen. Choices where the terminal is ambiguous or the original
// keyboard had no code:
// - ESC followed by a key that has no Alt code (Alt+Enter, Alt+Tab, Alt+punctuation, Alt+é) gives
//   ESC (27) and then the key as it is: the bytes may as well have been ESC typed just before it.
// - A sequence cut off by flush() is ESC and its introducer typed (see kSequenceKeys); anything
//   longer was plainly a key's sequence or a terminal's string and gives nothing, as does a
//   cut-off UTF-8 character.
// - A modifier DOS had no code for is dropped: Alt+Up is Up. Of several modifiers, Alt wins over
//   Ctrl and Ctrl over Shift, as on the original keyboard (so Ctrl+Alt+Left is Left).
// - The keypad in application mode (`ESC O j` ... `ESC O y`) gives its operators as characters
//   and its digit keys as their cursor functions, the way they read with NumLock off.
#include "input/terminal_keys.h"

#include "input/cp437.h"
#include "input/keyboard.h"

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

using Bytes = std::vector<std::uint8_t>;
using P = KeyPosition;

// A sequence's modifier parameter less one, as xterm numbers them.
enum Modifier : unsigned { shift = 1, alt = 2, ctrl = 4, meta = 8 };

// How a key's sequence is made.
enum class Form : std::uint8_t {
    letter,        // `ESC [` or `ESC O`, parameters, and the final letter
    csi,           // `ESC [`, parameters, and the final byte
    ss3,           // `ESC O`, parameters, and the final byte
    tilde,         // `ESC [`, the key's number, parameters, `~` (or rxvt's `$ ^ @`)
    linux_console, // `ESC [ [` and a letter
    cut_off,       // ESC and the introducer alone, completed by the time-out
    escape,        // ESC and one byte
};

// Eight bytes a row, with no pointer: the table is read-only data the loader need not relocate.
struct SequenceKey {
    Form form;
    std::uint8_t name; // the final byte, the byte after ESC, or a tilde key's number
    KeyPosition position;
    std::uint8_t fixed = 0; // the modifiers the sequence itself stands for
    bool modified = true;   // whether the modifiers of its parameters count
    char text = 0;          // the character, where the key types one
};

// Every key's sequence and the key it names.
// clang-format off
constexpr SequenceKey kSequenceKeys[] = {
    {Form::letter, 'A', P::up},  {Form::letter, 'B', P::down}, {Form::letter, 'C', P::right},
    {Form::letter, 'D', P::left}, {Form::letter, 'H', P::home}, {Form::letter, 'F', P::end},
    {Form::letter, 'P', P::f1},  {Form::letter, 'Q', P::f2},   {Form::letter, 'R', P::f3},
    {Form::letter, 'S', P::f4},
    // The keypad's middle key, which with NumLock off is the centre cursor key.
    {Form::letter, 'E', P::keypad_5}, {Form::letter, 'G', P::keypad_5},
    // Back-tab is Tab with Shift, which the keyboard has a code for.
    {Form::csi, 'Z', P::tab, shift, false},
    // rxvt: Shift+arrows as CSI a-d, Ctrl+arrows as SS3 a-d.
    {Form::csi, 'a', P::up, shift, false},   {Form::csi, 'b', P::down, shift, false},
    {Form::csi, 'c', P::right, shift, false}, {Form::csi, 'd', P::left, shift, false},
    {Form::ss3, 'a', P::up, ctrl, false},    {Form::ss3, 'b', P::down, ctrl, false},
    {Form::ss3, 'c', P::right, ctrl, false}, {Form::ss3, 'd', P::left, ctrl, false},
    // The keypad in application mode. Its operators and Enter are characters whatever is held;
    // its = and , which the PC's keypad has not, are the characters alone.
    {Form::ss3, 'M', P::keypad_enter, 0, false}, {Form::ss3, 'I', P::tab, 0, false},
    {Form::ss3, 'X', P::none, 0, false, '='},    {Form::ss3, 'l', P::none, 0, false, ','},
    {Form::ss3, 'j', P::keypad_multiply, 0, false}, {Form::ss3, 'k', P::keypad_add, 0, false},
    {Form::ss3, 'm', P::keypad_subtract, 0, false}, {Form::ss3, 'o', P::keypad_divide, 0, false},
    {Form::ss3, 'n', P::keypad_decimal},
    {Form::ss3, 'p', P::keypad_0}, {Form::ss3, 'q', P::keypad_1}, {Form::ss3, 'r', P::keypad_2},
    {Form::ss3, 's', P::keypad_3}, {Form::ss3, 't', P::keypad_4}, {Form::ss3, 'u', P::keypad_5},
    {Form::ss3, 'v', P::keypad_6}, {Form::ss3, 'w', P::keypad_7}, {Form::ss3, 'x', P::keypad_8},
    {Form::ss3, 'y', P::keypad_9},
    {Form::tilde, 1, P::home},     {Form::tilde, 2, P::insert},    {Form::tilde, 3, P::del},
    {Form::tilde, 4, P::end},      {Form::tilde, 5, P::page_up},   {Form::tilde, 6, P::page_down},
    {Form::tilde, 7, P::home},     {Form::tilde, 8, P::end},
    {Form::tilde, 11, P::f1},      {Form::tilde, 12, P::f2},       {Form::tilde, 13, P::f3},
    {Form::tilde, 14, P::f4},      {Form::tilde, 15, P::f5},       {Form::tilde, 17, P::f6},
    {Form::tilde, 18, P::f7},      {Form::tilde, 19, P::f8},       {Form::tilde, 20, P::f9},
    {Form::tilde, 21, P::f10},     {Form::tilde, 23, P::f11},      {Form::tilde, 24, P::f12},
    {Form::linux_console, 'A', P::f1, 0, false}, {Form::linux_console, 'B', P::f2, 0, false},
    {Form::linux_console, 'C', P::f3, 0, false}, {Form::linux_console, 'D', P::f4, 0, false},
    {Form::linux_console, 'E', P::f5, 0, false},
    // Cut off, they were ESC and the key typed: `ESC O` and `ESC P` are Alt+Shift+O and P;
    // Alt+[, Alt+] and Alt+_ have no code, so ESC and the character.
    {Form::cut_off, '[', P::bracket_left, 0, false, '['}, {Form::cut_off, ']', P::bracket_right, 0, false, ']'},
    {Form::cut_off, '_', P::none, 0, false, '_'},
    {Form::cut_off, 'O', P::o, shift, false, 'O'},        {Form::cut_off, 'P', P::p, shift, false, 'P'},
    // The string terminator, never Alt+\: a terminal sends it alone after a string it broke off.
    {Form::escape, '\\', P::none, 0, false},
};
// clang-format on

const SequenceKey* sequence_key(Form form, unsigned name) {
    for (const SequenceKey& row : kSequenceKeys) {
        const bool letter = row.form == Form::letter && (form == Form::csi || form == Form::ss3);
        if ((row.form == form || letter) && row.name == name) return &row;
    }
    return nullptr;
}

bool is_keypad_digit(KeyPosition position) {
    return (position >= P::keypad_7 && position <= P::keypad_decimal && position != P::keypad_subtract &&
            position != P::keypad_add);
}

// The press a sequence's row stands for with the modifiers of its parameters.
KeyPress sequence_press(const SequenceKey& row, unsigned parameters) {
    const unsigned held = row.fixed | (row.modified ? parameters : 0);
    KeyPress press;
    press.position = row.position;
    press.text = std::string_view(&row.text, row.text != 0 ? 1 : 0);
    // Of several modifiers only the one the original keyboard let win is handed on.
    press.held.alt = (held & (alt | meta)) != 0;
    press.held.ctrl = !press.held.alt && (held & ctrl) != 0;
    // Shift would turn a keypad digit key (NumLock off) into its digit, which the terminal sends
    // as the character.
    press.held.shift =
        !press.held.alt && !press.held.ctrl && (held & shift) != 0 && !is_keypad_digit(row.position);
    return press;
}

void put_sequence_key(const SequenceKey& row, unsigned parameters, Bytes& out) {
    put_key_codes(sequence_press(row, parameters), out);
}

// The key a byte below 128 is, with the text it types: control bytes as Ctrl with their key.
KeyPress byte_press(std::uint8_t byte, std::string_view text) {
    KeyPress press;
    press.text = text;
    if (byte == 8 || byte == 127) {
        press.position = P::backspace;
    } else if (byte == 9) {
        press.position = P::tab;
    } else if (byte == 13) {
        press.position = P::enter;
    } else if (byte == esc) {
        press.position = P::escape;
    } else if (byte < 32) {
        press.held.ctrl = true;
        // NUL is Ctrl+2 and 28-31 Ctrl with \ ] 6 -; the rest Ctrl with a letter.
        constexpr char keys[] = {'2', '\\', ']', '6', '-'};
        const char c = byte == 0 ? keys[0] : byte >= 28 ? keys[byte - 27] : static_cast<char>('a' + byte - 1);
        press.position = us_position(c);
        press.text = std::string_view();
    } else {
        press.position = us_position(static_cast<char>(byte));
        press.held.shift = byte >= 'A' && byte <= 'Z';
    }
    return press;
}

// ESC and a key: Alt with the key where Alt gives it a code of its own, else ESC and then the
// key as it is.
void put_escaped(KeyPress press, Bytes& out) {
    Bytes as_is;
    put_key_codes(press, as_is);
    const std::size_t before = out.size();
    press.held.alt = true;
    put_key_codes(press, out);
    if (out.size() > before &&
        !std::equal(out.begin() + static_cast<std::ptrdiff_t>(before), out.end(), as_is.begin(), as_is.end()))
        return;
    out.resize(before);
    out.push_back(esc);
    out.insert(out.end(), as_is.begin(), as_is.end());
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

// rxvt ends a key's sequence with `$` for Shift, `^` for Ctrl and `@` for both, in place of `~`
// and a modifier parameter: no key of their own, the modifiers of the tilde key.
unsigned tilde_modifiers(std::uint8_t final, const std::vector<unsigned>& numbers) {
    switch (final) {
    case '$': return shift;
    case '^': return ctrl;
    case '@': return ctrl | shift;
    default: return modifiers_of(numbers);
    }
}

void csi(std::string_view parameters, std::uint8_t final, Bytes& out) {
    std::vector<unsigned> numbers;
    if (!parse_parameters(parameters, numbers)) return;
    const bool tilde = final == '~' || final == '$' || final == '^' || final == '@';
    if (const SequenceKey* row =
            tilde ? sequence_key(Form::tilde, numbers[0]) : sequence_key(Form::csi, final))
        put_sequence_key(*row, tilde ? tilde_modifiers(final, numbers) : modifiers_of(numbers), out);
}

void ss3(std::string_view parameters, std::uint8_t final, Bytes& out) {
    std::vector<unsigned> numbers;
    if (!parse_parameters(parameters, numbers)) return;
    // Some terminals put the modifier alone in front of the final byte: ESC O 5 D.
    const unsigned modifiers =
        numbers.size() == 1 && numbers[0] >= 1 ? numbers[0] - 1 : modifiers_of(numbers);
    if (const SequenceKey* row = sequence_key(Form::ss3, final)) put_sequence_key(*row, modifiers, out);
}

// The strings a terminal sends: DCS `ESC P`, OSC `ESC ]` and APC `ESC _`, each up to the string
// terminator `ESC \` (an OSC also up to BEL). They are answers, never keys, and are kept whole.
bool starts_string(std::uint8_t byte) {
    return byte == 'P' || byte == ']' || byte == '_';
}

void complete(Bytes& held, Bytes& out) {
    if (held.size() == 1 && held[0] == esc) {
        out.push_back(esc);
    } else if (held.size() == 2 && held[0] == esc) {
        if (const SequenceKey* row = sequence_key(Form::cut_off, held[1]))
            put_escaped(sequence_press(*row, 0), out);
    }
    held.clear();
}

void plain(Bytes& held, std::uint8_t byte, Bytes& out) {
    if (byte == esc) {
        held.push_back(byte);
    } else if (byte < 0x80) {
        const char c = static_cast<char>(byte);
        put_key_codes(byte_press(byte, std::string_view(&c, 1)), out);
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
        if (const char letter = eight_bit_meta ? eight_bit_letter(c) : 0) {
            KeyPress press = byte_press(static_cast<std::uint8_t>(letter), {});
            press.held.alt = true;
            put_key_codes(press, out);
        } else {
            put_text(std::string_view(reinterpret_cast<const char*>(held.data()), held.size()), out);
        }
        held.clear();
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
    if (byte == esc) {
        out.push_back(esc); // the second ESC stays held
        return;
    }
    held.clear();
    if (const SequenceKey* row = sequence_key(Form::escape, byte)) {
        put_sequence_key(*row, 0, out);
    } else if (byte < 0x80) {
        const char c = static_cast<char>(byte);
        put_escaped(byte_press(byte, std::string_view(&c, 1)), out);
    } else {
        out.push_back(esc);
        plain(held, byte, out);
    }
}

void keep_reply(const Bytes& bytes, std::vector<std::string>& replies) {
    if (replies.size() < max_replies) replies.emplace_back(bytes.begin(), bytes.end());
}

// A mouse report, never a key. X10's is `ESC [ M` and three bytes of any value (button, column
// and row, each plus 32); SGR's (1006) is `ESC [ < b ; x ; y M` or `m` for a release, urxvt's
// (1015) `ESC [ b ; x ; y M` with the button plus 32, which no key's sequence is.
constexpr std::size_t x10_mouse_size = 6;
// Reports nobody takes are dropped beyond this many.
constexpr std::size_t max_mouse = 64;
bool in_x10_mouse(const Bytes& held) {
    return held.size() >= 3 && held[1] == '[' && held[2] == 'M';
}
bool is_sgr_mouse(const Bytes& held, std::uint8_t final) {
    return held.size() > 2 && held[2] == '<' && (final == 'M' || final == 'm');
}

// A report's button byte: the button in its two low bits, 32 for a move, 64 for the wheel, 128
// for the buttons beyond (left out here, as are the wheel's sideways turns); Shift, Alt and Ctrl
// in 4, 8 and 16 do not matter. Column and row count from 1.
void keep_mouse(unsigned code, unsigned column, unsigned row, bool released, std::vector<MouseReport>& kept) {
    using Action = MouseReport::Action;
    if (column < 1 || row < 1 || column > 10000 || row > 10000 || (code & 128) != 0) return;
    MouseReport report;
    report.button = static_cast<int>(code & 3);
    report.column = static_cast<int>(column) - 1;
    report.row = static_cast<int>(row) - 1;
    if ((code & 64) != 0) {
        if (report.button > 1) return;
        report.action = report.button == 0 ? Action::wheel_up : Action::wheel_down;
    } else if ((code & 32) != 0) {
        report.action = Action::motion;
    } else if (released || report.button == 3) {
        report.action = Action::release;
    } else {
        report.action = Action::press;
    }
    if (kept.size() < max_mouse) kept.push_back(report);
}

// The report of SGR's or urxvt's form, from its parameters "b;x;y".
void keep_numbered_mouse(std::string_view parameters, bool sgr, bool released,
                         std::vector<MouseReport>& kept) {
    std::vector<unsigned> numbers;
    if (!parse_parameters(parameters, numbers) || numbers.size() != 3) return;
    if (!sgr && numbers[0] < 32) return;
    keep_mouse(sgr ? numbers[0] : numbers[0] - 32, numbers[1], numbers[2], released, kept);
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

void sequence(Bytes& held, std::uint8_t byte, Bytes& out, std::vector<std::string>& replies,
              std::vector<MouseReport>& mouse) {
    if (starts_string(held[1])) {
        string_byte(held, byte, out, replies);
        return;
    }
    if (in_x10_mouse(held)) {
        held.push_back(byte);
        if (held.size() == x10_mouse_size) {
            // Bytes below 32 are no report's: such a report is dropped.
            if (held[3] >= 32 && held[4] >= 32 && held[5] >= 32)
                keep_mouse(held[3] - 32u, held[4] - 32u, held[5] - 32u, false, mouse);
            held.clear();
        }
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
            if (const SequenceKey* row = sequence_key(Form::linux_console, byte))
                put_sequence_key(*row, 0, out);
        } else if (is_csi) {
            if (held.size() == 2 && (byte == '[' || byte == 'M')) {
                held.push_back(byte);
                return;
            }
            if (is_sgr_mouse(held, byte)) {
                keep_numbered_mouse(parameters.substr(1), true, byte == 'm', mouse);
                held.clear();
                return;
            }
            if (byte == 'M' && std::count(parameters.begin(), parameters.end(), ';') == 2) {
                keep_numbered_mouse(parameters, false, false, mouse);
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
        sequence(held_, byte, out, replies_, mouse_);
    }
}

void TerminalDecoder::flush(std::vector<std::uint8_t>& out) {
    complete(held_, out);
}

void TerminalDecoder::take_mouse(std::vector<MouseReport>& out) {
    for (const MouseReport& report : mouse_)
        out.push_back(report);
    mouse_.clear();
}

void TerminalDecoder::take_replies(std::vector<std::string>& out) {
    out.insert(out.end(), replies_.begin(), replies_.end());
    replies_.clear();
}

} // namespace platform
