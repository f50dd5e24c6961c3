// SPDX-License-Identifier: GPL-2.0-or-later
#include "detect.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "control_sequences.h"

namespace platform {

namespace {

// The colour set and read back: one no terminal of 256 colours or fewer has in its palette.
constexpr int kProbeRed = 1;
constexpr int kProbeGreen = 2;
constexpr int kProbeBlue = 3;
// The secondary device attributes' first number of tmux ('T') and GNU screen ('S'); screen's
// version is 40900 for 4.9.0.
constexpr int kTmux = 84;
constexpr int kScreen = 83;
// 5.0.0 in the same form; choose_cells compares screen's answered version with it.
constexpr int kScreenWithTrueColour = 50000;
// The colour registers a sixel image of the page's colours takes.
constexpr int kSixelColours = 16;

// The numbers between ';' (or ':') of a control sequence's parameters, "64;1;4" as {64, 1, 4};
// an empty field is -1.
std::vector<int> numbers(std::string_view parameters) {
    // The result has at least one element, even for empty parameters ({-1}), so callers may read
    // the first without a check. Positions are kept: "0;48:2::1:2:3" gives {0, 48, 2, -1, 1, 2,
    // 3}.
    std::vector<int> out;
    while (true) {
        const std::size_t end = parameters.find_first_of(";:");
        const std::string_view field = parameters.substr(0, end);
        int n = -1;
        // A field that starts with no number or overflows an int becomes -1 too; characters after
        // the digits are ignored.
        if (!field.empty() && std::from_chars(field.data(), field.data() + field.size(), n).ec != std::errc{})
            n = -1;
        out.push_back(n);
        if (end == std::string_view::npos) return out;
        parameters.remove_prefix(end + 1);
    }
}

// A string shorter than the prefix is simply unequal, since substr stops at its end.
bool starts(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// Four characters are the three of the prefix and the final 'c', so read_answers can take size() -
// 4 without wrapping round. The final letter tells this answer from XTSMGRAPHICS's, which ends in
// 'S'.
bool is_attributes(std::string_view reply) {
    return reply.size() >= 4 && starts(reply, kPrivateAnswer) && reply.back() == 'c';
}

// What DECRQSS says of the colours in force, "0;48:2::1:2:3": whether the background is the
// colour set, in any of the ways terminals write it (with ':' or ';', with or without the
// colour space's field).
bool reads_back_probe(std::string_view rendition) {
    const std::vector<int> n = numbers(rendition);
    // Five numbers are the least that can match: 48, 2 and the three components.
    for (std::size_t i = 0; i + 4 < n.size(); ++i) {
        if (n[i] != 48 || n[i + 1] != 2) continue;
        // The components follow the 2 directly ("48;2;1;2;3") or after the colour space's field
        // ("48:2::1:2:3", where that field reads as -1). The second start may run past the end,
        // hence the size check inside.
        for (std::size_t first : {i + 2, i + 3})
            if (first + 2 < n.size() && n[first] == kProbeRed && n[first + 1] == kProbeGreen &&
                n[first + 2] == kProbeBlue)
                return true;
    }
    return false;
}

// The list is the kind of answer, then height before width, as the terminal sends them. An answer
// of another length or out of range leaves width and height as they were.
void read_size(const std::vector<int>& listed, int max_width, int max_height, int& width, int& height) {
    if (listed.size() != 3) return;
    const int h = listed[1];
    const int w = listed[2];
    if (w <= 0 || h <= 0 || w > max_width || h > max_height) return;
    width = w;
    height = h;
}

// "rgb:" and three fields of one to four hex digits, "rgb:cdcd/0000/cdcd": the form terminals
// report a colour in, and nothing that could be a control when it is sent back.
bool is_rgb(std::string_view colour) {
    if (!starts(colour, "rgb:")) return false;
    colour.remove_prefix(4);
    for (int field = 0; field < 3; ++field) {
        std::size_t digits = 0;
        // isxdigit is undefined for a negative char, hence the cast.
        while (digits < colour.size() && std::isxdigit(static_cast<unsigned char>(colour[digits])))
            ++digits;
        if (digits < 1 || digits > 4) return false;
        colour.remove_prefix(digits);
        if (field < 2) {
            if (colour.empty() || colour[0] != '/') return false;
            colour.remove_prefix(1);
        }
    }
    // Anything left after the third field refuses the whole colour.
    return colour.empty();
}

// One palette entry's answer after "OSC 4 ;": "6;rgb:0000/cdcd/cdcd" and its terminator.
void read_palette_entry(std::string_view entry, std::array<std::string, 16>& colours) {
    // Either terminator is taken off first, as is_rgb would refuse the colour with it still
    // attached.
    if (!entry.empty() && entry.back() == '\a')
        entry.remove_suffix(1);
    else if (entry.size() >= 2 && entry.substr(entry.size() - 2) == kStringEnd)
        entry.remove_suffix(2);
    const std::size_t semicolon = entry.find(';');
    if (semicolon == std::string_view::npos) return;
    int n = -1;
    const std::string_view number = entry.substr(0, semicolon);
    const auto read = std::from_chars(number.data(), number.data() + number.size(), n);
    // The whole field must be a number ("6x" is refused), and the range check keeps the array
    // index within the 16 entries.
    if (read.ec != std::errc{} || read.ptr != number.data() + number.size() || n < 0 || n >= 16) return;
    const std::string_view colour = entry.substr(semicolon + 1);
    // A refused colour leaves the entry empty, which palette_given_back answers by resetting that
    // entry to the terminal's default.
    if (is_rgb(colour)) colours[static_cast<std::size_t>(n)] = std::string(colour);
}

std::string colours_of_term(const TerminalEnvironment& environment) {
    const std::string term = environment.term.empty() ? "TERM unset" : "TERM=" + environment.term;
    return "the terminfo entry of " + term + " has " +
           (environment.described_colours > 0 ? std::to_string(environment.described_colours) : "no") +
           " colours";
}

} // namespace

// TERM is compared by its start, so variants such as "screen-256color" count, also where neither
// variable is set.
bool in_multiplexer(const TerminalEnvironment& environment) {
    return environment.in_tmux || environment.in_screen || starts(environment.term, "screen") ||
           starts(environment.term, "tmux");
}

bool reports_mouse(const TerminalAnswers& answers, const TerminalEnvironment& environment) {
    return answers.mouse && !in_multiplexer(environment) && !starts(environment.term, "linux");
}

// Only the exact lower-case word counts; unset or any other value leaves the mouse on.
bool mouse_turned_off(const char* zize_mouse) {
    return zize_mouse != nullptr && std::string_view(zize_mouse) == "off";
}

bool shows_nothing(const TerminalEnvironment& environment) {
    return environment.term == "dumb";
}

std::string terminal_questions(const TerminalEnvironment& environment, const Questions& asked) {
    std::string q;
    // When false, only the sizes, the secondary attributes and the closing primary attributes can
    // still be asked.
    const bool strings = !in_multiplexer(environment) && environment.term != "linux";
    if (strings && asked.kitty) q += kAskKittyGraphics;
    if (asked.sizes) {
        q += kAskWindowPixels;
        q += kAskCellPixels;
    }
    if (asked.secondary) q += kAskSecondaryAttributes;
    if (strings && asked.colours) {
        // The probe colour set as the background, the rendition asked, and the attributes off.
        q += kCsi;
        q += "48;2;" + std::to_string(kProbeRed) + ';' + std::to_string(kProbeGreen) + ';' +
             std::to_string(kProbeBlue) + 'm';
        // Asked while the probe is still in force; attributes off comes after, so nothing drawn
        // later keeps the probe as its background.
        q += kAskRendition;
        q += kAttributesOff;
    }
    if (strings && asked.palette) {
        // One sequence for each entry, since read_palette_entry takes a single entry from a reply.
        for (int n = 0; n < 16; ++n) {
            q += kSetPalette;
            q += ';' + std::to_string(n) + ";?";
            q += kStringEnd;
        }
    }
    if (strings && asked.sixel) {
        q += kAskColourRegisters;
        q += kAskSixelSize;
        q += kAskLargestSixel;
    }
    // The mouse question is not reason enough to ask alone: with q still empty, nothing goes out
    // and no answer is to be waited for.
    if (strings && asked.mouse && !q.empty()) q += kAskMouseMode;
    // Must stay last: answers_complete takes its answer as the end of all of them.
    if (!q.empty()) q += kAskPrimaryAttributes;
    return q;
}

Questions questions_for(const std::optional<EncodingRequest>& forced) {
    if (!forced) return {};
    // Six values for seven members: mouse keeps its default of true, and terminal_questions sends
    // it only beside another question.
    Questions asked{false, false, false, false, false, false};
    switch (forced->protocol) {
    case Protocol::kitty: asked.sizes = true; break;
    case Protocol::sixel: asked.sizes = asked.sixel = true; break;
    case Protocol::half_blocks:
    case Protocol::quadrants:
    case Protocol::spaces:
        // With no depth named the choice may still end at 16 colours, so the palette is asked then
        // as well; a named depth of 256 or true colour needs none of the three questions.
        asked.palette = forced->colours.value_or(ColourDepth::colours16) == ColourDepth::colours16;
        asked.secondary = asked.colours = !forced->colours;
        break;
    }
    return asked;
}

bool answers_complete(const std::vector<std::string>& replies) {
    for (const std::string& reply : replies)
        if (is_attributes(reply)) return true;
    return false;
}

// Each reply is recognised by its start and mostly its last characters, independently of the
// others, and one that fits no branch is ignored. What was not answered keeps its default, which
// choose_encoding reads as not said.
TerminalAnswers read_answers(const std::vector<std::string>& replies) {
    TerminalAnswers answers;
    for (const std::string_view reply : replies) {
        if (is_attributes(reply)) {
            answers.attributes = true;
            // Cuts the three-character prefix and the final letter: "64;1;4" remains of a
            // ten-character reply, and its 4 means sixel.
            const std::vector<int> listed = numbers(reply.substr(3, reply.size() - 4));
            // The first number is the terminal's class; the rest are its features.
            for (std::size_t i = 1; i < listed.size(); ++i)
                if (listed[i] == 4) answers.sixel = true;
        } else if (reply.size() >= 4 && starts(reply, kSecondaryAnswer) && reply.back() == 'c') {
            const std::vector<int> listed = numbers(reply.substr(3, reply.size() - 4));
            answers.secondary = listed[0];
            // A missing version counts as 0, so a screen that gives none is taken for an old one.
            answers.version = listed.size() > 1 ? listed[1] : 0;
        } else if (starts(reply, kKittyAnswer)) {
            // The text after the first ';' is "OK" or an error message; only the former counts.
            const std::size_t body = reply.find(';');
            if (body != std::string_view::npos && reply.substr(body + 1, 2) == "OK") answers.kitty = true;
        } else if (starts(reply, kRenditionAnswer) && reply.size() >= 8) {
            // The prefix is five characters and the end three ('m' and the two of the string end),
            // so eight are taken off, and the size check above keeps that from wrapping round.
            answers.direct_colour = reads_back_probe(reply.substr(5, reply.size() - 8));
        } else if (starts(reply, kPaletteAnswer)) {
            // Set even when the entry itself is refused below: that the terminal answered is
            // enough.
            answers.palette = true;
            read_palette_entry(reply.substr(4), answers.palette_colours);
        } else if (starts(reply, kMouseModeAnswer) && reply.size() == kMouseModeAnswer.size() + 3 &&
                   reply.substr(reply.size() - 2) == "$y") {
            const char set = reply[kMouseModeAnswer.size()];
            // 1, 2 and 3 all mean the mode is known; whether it is on at the moment does not
            // matter.
            answers.mouse = set >= '1' && set <= '3';
        } else if (starts(reply, kPrivateAnswer) && reply.back() == 'S') {
            // XTSMGRAPHICS: the item, 0 for success, the value(s). Of the image sizes (now, and
            // the largest it may be set to) the larger holds when the window grows.
            const std::vector<int> listed = numbers(reply.substr(3, reply.size() - 4));
            int width = 0;
            int height = 0;
            if (listed.size() == 3 && listed[0] == 1 && listed[1] == 0 && listed[2] > 0)
                answers.colour_registers = listed[2];
            else if (listed.size() == 4 && listed[0] == 2 && listed[1] == 0)
                read_size({0, listed[3], listed[2]}, kMaxWindowSide, kMaxWindowSide, width, height);
            // Width and height are still 0 after a refused or failed answer, so the maximum then
            // changes nothing. The result does not depend on which of the two size answers comes
            // first.
            answers.sixel_width = std::max(answers.sixel_width, width);
            answers.sixel_height = std::max(answers.sixel_height, height);
        } else if (reply.size() > 3 && starts(reply, kCsi) && reply.back() == 't') {
            const std::vector<int> listed = numbers(reply.substr(2, reply.size() - 3));
            if (listed.empty()) continue;
            // 4 is the window, 6 a cell: {6, 16, 8} is a cell 16 high and 8 wide.
            if (listed[0] == 4)
                read_size(listed, kMaxWindowSide, kMaxWindowSide, answers.window_width,
                          answers.window_height);
            else if (listed[0] == 6)
                read_size(listed, kMaxCellWidth, kMaxCellHeight, answers.cell_width, answers.cell_height);
        }
    }
    return answers;
}

std::string locale_not_utf8(const char* lc_all, const char* lc_ctype, const char* lang) {
    const struct {
        const char* name;
        const char* value;
    } variables[] = {{"LC_ALL", lc_all}, {"LC_CTYPE", lc_ctype}, {"LANG", lang}};
    // The array's order is the precedence, and the first variable set decides alone: LC_ALL=C
    // gives "LC_ALL=C" even with LANG=en_US.UTF-8.
    for (const auto& v : variables) {
        if (v.value == nullptr || *v.value == '\0') continue;
        std::string_view codeset = v.value;
        const std::size_t dot = codeset.find('.');
        // A name without a codeset, such as "C" or "en_US", counts as not UTF-8.
        codeset = dot == std::string_view::npos ? std::string_view{} : codeset.substr(dot + 1);
        // Drops a modifier, as in "de_DE.UTF-8@euro".
        codeset = codeset.substr(0, codeset.find('@'));
        std::string lower;
        // Case and hyphens are ignored, so "UTF-8", "utf8" and "Utf-8" all compare equal to
        // "utf8".
        for (const char c : codeset)
            if (c != '-') lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == "utf8") return "";
        return std::string(v.name) + "=" + v.value;
    }
    return "LANG unset";
}

// Width and height are written only on success, so a caller's values survive a bad one.
bool cell_named(std::string_view value, int& width, int& height) {
    const std::size_t x = value.find('x');
    if (x == std::string_view::npos) return false;
    int w = 0;
    int h = 0;
    const std::string_view ws = value.substr(0, x);
    const std::string_view hs = value.substr(x + 1);
    const auto wr = std::from_chars(ws.data(), ws.data() + ws.size(), w);
    const auto hr = std::from_chars(hs.data(), hs.data() + hs.size(), h);
    // Both sides must be numbers to their last character: "8x16" is taken, "8x16px" and "8x16x2"
    // are not.
    if (ws.empty() || hs.empty() || wr.ptr != ws.data() + ws.size() || hr.ptr != hs.data() + hs.size())
        return false;
    // A number too large for an int passes the test above but leaves its variable at 0, and is
    // refused here.
    if (w <= 0 || h <= 0 || w > kMaxCellWidth || h > kMaxCellHeight) return false;
    width = w;
    height = h;
    return true;
}

namespace {

// Characters, since the terminal takes neither image: in which colours, and why.
Choice choose_cells(const TerminalAnswers& answers, const TerminalEnvironment& environment) {
    // 0 means the count was not reported, and is not held against the terminal.
    const bool few_registers = answers.colour_registers > 0 && answers.colour_registers < kSixelColours;
    std::string why;
    // The terminal's own answer outranks the environment: TMUX and the name in TERM count only
    // when no secondary attributes came (-1).
    const bool tmux = answers.secondary == kTmux || (answers.secondary < 0 && environment.in_tmux);
    const bool screen =
        answers.secondary == kScreen || (answers.secondary < 0 && !tmux && in_multiplexer(environment));
    // The first reason that holds is the one given, so the causes that hide the others come first:
    // without answers, nothing can be said of graphics.
    if (!environment.answers_read)
        why = "standard input is no terminal to read the terminal's answers from";
    else if (!answers.attributes)
        why = "the terminal answered nothing in time";
    else if (tmux)
        why = "tmux passes no graphics on";
    else if (screen)
        why = "GNU screen passes no graphics on";
    else if (answers.sixel && few_registers)
        why = "the terminal's sixel has " + std::to_string(answers.colour_registers) + " colour registers";
    else if (answers.sixel)
        why = "the largest sixel image the terminal draws (" + std::to_string(answers.sixel_width) + " x " +
              std::to_string(answers.sixel_height) + ") shows less than its cells";
    else
        why = "the terminal answers to neither kitty graphics nor sixel";

    const bool said_truecolour = environment.colorterm == "truecolor" || environment.colorterm == "24bit";
    // Inside a screen of unknown version, the older is assumed.
    const bool old_screen =
        screen && !(answers.secondary == kScreen && answers.version >= kScreenWithTrueColour);
    // Tested before COLORTERM, since a colour read back shows what the terminal does, while the
    // variable may be inherited from another one.
    if (answers.direct_colour)
        return {{Protocol::half_blocks, ColourDepth::truecolor},
                why + "; it read back a colour set in 24 bits"};
    if (said_truecolour && !old_screen)
        return {{Protocol::half_blocks, ColourDepth::truecolor},
                why + "; COLORTERM=" + environment.colorterm};
    // No return here: the depth falls to what terminfo describes, and the reason records why
    // COLORTERM was passed over.
    if (said_truecolour)
        why += "; COLORTERM=" + environment.colorterm + " is not believed in GNU screen before 5";
    if (environment.described_colours >= 256)
        return {{Protocol::half_blocks, ColourDepth::colours256}, why + "; " + colours_of_term(environment)};
    why += "; " + colours_of_term(environment);
    if (!said_truecolour && environment.colorterm.empty()) why += " and COLORTERM is unset";
    return {{Protocol::half_blocks, ColourDepth::colours16}, why};
}

} // namespace

Choice choose_encoding(const TerminalAnswers& answers, const TerminalEnvironment& environment,
                       bool sixel_too_small) {
    // Images come first and return at once, so the locale matters only for characters.
    if (answers.kitty)
        return {{Protocol::kitty, ColourDepth::truecolor}, "the terminal answers kitty's graphics query"};
    const bool few_registers = answers.colour_registers > 0 && answers.colour_registers < kSixelColours;
    // An unreported register count passes, as do 16 or more; with 4 reported the choice goes on to
    // characters.
    if (answers.sixel && !few_registers && !sixel_too_small)
        return {{Protocol::sixel, ColourDepth::truecolor}, "the terminal lists sixel graphics"};
    Choice cells = choose_cells(answers, environment);
    // A terminal that takes no UTF-8 shows a block character as bytes of another character set,
    // some of them controls.
    if (!environment.not_utf8.empty()) {
        // Only the protocol changes; the colour depth choose_cells found is kept.
        cells.encoding.protocol = Protocol::spaces;
        cells.why += "; the locale (" + environment.not_utf8 + ") is not UTF-8, so coloured spaces";
    }
    return cells;
}

} // namespace platform
