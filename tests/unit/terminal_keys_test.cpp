// SPDX-License-Identifier: GPL-2.0-or-later
#include "input/terminal_keys.h"

#include "input/key_queue.h"
#include "input/terminal_input.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

using Codes = std::vector<int>;

struct Case {
    std::string bytes;
    Codes codes;
};

// Shows bytes the way they are written in the tables below.
std::string printable(const std::string& bytes) {
    std::string s;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 27) {
            s += "ESC ";
        } else if (b >= 33 && b < 127) {
            s += c;
            s += ' ';
        } else {
            s += std::to_string(b) + ' ';
        }
    }
    return s;
}

Codes feed_all(platform::TerminalDecoder& decoder, const std::string& bytes) {
    std::vector<std::uint8_t> out;
    for (const char c : bytes)
        decoder.feed(static_cast<std::uint8_t>(c), out);
    return {out.begin(), out.end()};
}

// Every byte, then the time-out.
Codes decode(const std::string& bytes) {
    platform::TerminalDecoder decoder;
    Codes codes = feed_all(decoder, bytes);
    std::vector<std::uint8_t> out;
    decoder.flush(out);
    codes.insert(codes.end(), out.begin(), out.end());
    return codes;
}

void expect_all(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(decode(c.bytes), c.codes) << "bytes: " << printable(c.bytes);
    }
}

// "\033" is ESC; being octal it never swallows the character after it as a hex escape would.
const std::vector<Case> plain_bytes = {
    {"a", {'a'}},
    {"Az~ !", {'A', 'z', '~', ' ', '!'}},
    {"\r", {13}},
    {"\n", {10}},
    {"\t", {9}},
    {"\x7f", {8}},
    {"\b", {8}},
    {"\x01\x03\x1a", {1, 3, 26}},
    {"\x1c\x1d\x1e\x1f", {28, 29, 30, 31}},
    {"\0"s, {0, 3}},
};

const std::vector<Case> utf8_bytes = {
    {"\xC3\xA9", {130}},             // é
    {"\xC2\xA3", {156}},             // £
    {"\xE2\x96\x91", {176}},         // ░
    {"\xCF\x80", {227}},             // π
    {"a\xC3\xA9z", {'a', 130, 'z'}}, //
    {"\xE2\x82\xAC", {}},            // € is not in the code page
    {"\xF0\x9F\x98\x80x", {'x'}},    // nor is an emoji
    {"\xC3x", {'x'}},                // cut off by an ASCII byte
    {"\xE2\x82\033[A", {0, 72}},     // cut off by a sequence
    {"\xE2\x82\xC3\xA9", {130}},     // cut off by another character
    {"\x80\xBFx", {'x'}},            // stray continuation bytes
    {"\xC0\xAF\xC1\x81x", {'x'}},    // overlong forms
    {"\xE0\x80\xAFx", {'x'}},        //
    {"\xED\xA0\x80x", {'x'}},        // a surrogate
    {"\xF4\x90\x80\x80x", {'x'}},    // past U+10FFFF
    {"\xF5\xFE\xFFx", {'x'}},        // bytes that never occur
    {"\xC3\xC3\xA9", {130}},         // a lead byte cut off by a lead byte
};

const std::vector<Case> ss3_sequences = {
    {"\033OP", {0, 59}},
    {"\033OQ", {0, 60}},
    {"\033OR", {0, 61}},
    {"\033OS", {0, 62}},
    {"\033OA", {0, 72}},
    {"\033OB", {0, 80}},
    {"\033OC", {0, 77}},
    {"\033OD", {0, 75}},
    {"\033OH", {0, 71}},
    {"\033OF", {0, 79}},
    {"\033OE", {0, 76}},
    {"\033OM", {13}},
    // The keypad in application mode.
    {"\033Oj", {'*'}},
    {"\033Ok", {'+'}},
    {"\033Om", {'-'}},
    {"\033Oo", {'/'}},
    {"\033Ow", {0, 71}},
    {"\033Ox", {0, 72}},
    {"\033Oy", {0, 73}},
    {"\033Ot", {0, 75}},
    {"\033Ou", {0, 76}},
    {"\033Ov", {0, 77}},
    {"\033Oq", {0, 79}},
    {"\033Or", {0, 80}},
    {"\033Os", {0, 81}},
    {"\033Op", {0, 82}},
    {"\033On", {0, 83}},
    // Modifiers in front of the final byte, and rxvt's Ctrl+arrows.
    {"\033O2P", {0, 84}},
    {"\033O5D", {0, 115}},
    {"\033O1;5C", {0, 116}},
    {"\033Od", {0, 115}},
    {"\033Oc", {0, 116}},
    {"\033Oa", {0, 72}},
};

const std::vector<Case> csi_sequences = {
    {"\033[A", {0, 72}},
    {"\033[B", {0, 80}},
    {"\033[C", {0, 77}},
    {"\033[D", {0, 75}},
    {"\033[H", {0, 71}},
    {"\033[F", {0, 79}},
    {"\033[E", {0, 76}},
    {"\033[G", {0, 76}},
    {"\033[Z", {0, 15}},
    {"\033[1~", {0, 71}},
    {"\033[2~", {0, 82}},
    {"\033[3~", {0, 83}},
    {"\033[4~", {0, 79}},
    {"\033[5~", {0, 73}},
    {"\033[6~", {0, 81}},
    {"\033[7~", {0, 71}},
    {"\033[8~", {0, 79}},
    {"\033[11~", {0, 59}},
    {"\033[12~", {0, 60}},
    {"\033[13~", {0, 61}},
    {"\033[14~", {0, 62}},
    {"\033[15~", {0, 63}},
    {"\033[17~", {0, 64}},
    {"\033[18~", {0, 65}},
    {"\033[19~", {0, 66}},
    {"\033[20~", {0, 67}},
    {"\033[21~", {0, 68}},
    {"\033[23~", {0, 133}},
    {"\033[24~", {0, 134}},
    // The Linux console's F1-F5.
    {"\033[[A", {0, 59}},
    {"\033[[B", {0, 60}},
    {"\033[[C", {0, 61}},
    {"\033[[D", {0, 62}},
    {"\033[[E", {0, 63}},
};

const std::vector<Case> modified_keys = {
    // Shift, Ctrl and Alt with function keys; Alt wins over Ctrl, Ctrl over Shift.
    {"\033[1;2P", {0, 84}},
    {"\033[1;5Q", {0, 95}},
    {"\033[1;3R", {0, 106}},
    {"\033[1;2S", {0, 87}},
    {"\033[15;2~", {0, 88}},
    {"\033[21;2~", {0, 93}},
    {"\033[17;5~", {0, 99}},
    {"\033[21;5~", {0, 103}},
    {"\033[15;3~", {0, 108}},
    {"\033[21;3~", {0, 113}},
    {"\033[23;2~", {0, 135}},
    {"\033[24;2~", {0, 136}},
    {"\033[23;5~", {0, 137}},
    {"\033[24;5~", {0, 138}},
    {"\033[23;3~", {0, 139}},
    {"\033[24;3~", {0, 140}},
    {"\033[1;6P", {0, 94}},
    {"\033[1;7P", {0, 104}},
    {"\033[1;8P", {0, 104}},
    {"\033[1;9P", {0, 104}},
    // Ctrl with the cursor block.
    {"\033[1;5D", {0, 115}},
    {"\033[1;5C", {0, 116}},
    {"\033[1;5F", {0, 117}},
    {"\033[6;5~", {0, 118}},
    {"\033[1;5H", {0, 119}},
    {"\033[5;5~", {0, 132}},
    {"\033[4;5~", {0, 117}},
    {"\033[1;6D", {0, 115}},
    // Combinations without a code of their own give the plain key.
    {"\033[1;2A", {0, 72}},
    {"\033[1;5A", {0, 72}},
    {"\033[1;3D", {0, 75}},
    {"\033[1;2H", {0, 71}},
    {"\033[2;5~", {0, 82}},
    {"\033[3;2~", {0, 83}},
    {"\033[5;3~", {0, 73}},
    {"\033[1;1A", {0, 72}},
    // rxvt.
    {"\033[11^", {0, 94}},
    {"\033[5^", {0, 132}},
    {"\033[2$", {0, 82}},
    {"\033[12$", {0, 85}},
    {"\033[a", {0, 72}},
    {"\033[d", {0, 75}},
};

const std::vector<Case> unknown_sequences = {
    {"\033[200~x", {'x'}},  {"\033[99~x", {'x'}},      {"\033[I\033[Ox", {'x'}}, {"\033[1;5Xx", {'x'}},
    {"\033[?1;2cx", {'x'}}, {"\033[>0;95;0cx", {'x'}}, {"\033[ qx", {'x'}},      {"\033[1:2Ax", {'x'}},
    {"\033[[Fx", {'x'}},    {"\033Ozx", {'x'}},        {"\033O?Px", {'x'}},      {"\033[!px", {'x'}},
};

const std::vector<Case> alt_keys = {
    {"\033x", {0, 45}},
    {"\033X", {0, 45}},
    {"\033c", {0, 46}},
    {"\033m", {0, 50}},
    {"\033q", {0, 16}},
    {"\033p", {0, 25}},
    {"\033a", {0, 30}},
    {"\033l", {0, 38}},
    {"\033z", {0, 44}},
    {"\033o", {0, 24}},
    {"\0331", {0, 120}},
    {"\0339", {0, 128}},
    {"\0330", {0, 129}},
    {"\033-", {0, 130}},
    {"\033=", {0, 131}},
    {"\033\x7f", {0, 14}},
    {"\033\b", {0, 14}},
    // No Alt code: ESC, then the key as it is.
    {"\033\r", {27, 13}},
    {"\033\t", {27, 9}},
    {"\033;", {27, ';'}},
    {"\033 ", {27, ' '}},
    {"\033\xC3\xA9", {27, 130}},
    {"\033\x01", {27, 1}},
    {"\033\0"s, {27, 0, 3}},
    {"\033\033", {27, 27}},
    {"\033\033x", {27, 0, 45}},
    {"\033\033[A", {27, 0, 72}},
    {"\033\033\033", {27, 27, 27}},
};

// Sequences broken off by a byte that cannot go on with them: the byte still counts.
const std::vector<Case> broken_sequences = {
    {"\033[1\x01", {1}},
    {"\033[1;5\033[A", {0, 72}},
    {"\033[\r", {27, '[', 13}},
    {"\033O\r", {0, 24, 13}},
    {"\033[[\x01", {1}},
    {"\033O5\033OP", {0, 59}},
    {"\033[\xC3\xA9", {27, '[', 130}},
};

// What the time-out makes of what is held.
const std::vector<Case> flushed = {
    {"\033", {27}},
    {"\033[", {27, '['}},
    {"\033O", {0, 24}},
    {"\033[1;", {}},
    {"\033[15", {}},
    {"\033[[", {}},
    {"\033O5", {}},
    {"\xE2\x82", {}},
    {"\xC3", {}},
    // Alt with the key that begins a string, and strings cut off.
    {"\033P", {0, 25}},
    {"\033]", {27, ']'}},
    {"\033_", {27, '_'}},
    {"\033_Gi=31;O", {}},
    {"\033]11;rgb:00\033", {}},
};

// Mouse reports, in every format a terminal sends them once a program before this one switched
// them on: neither keys nor answers, and the keys around them stay.
const std::vector<Case> mouse_reports = {
    // X10: `ESC [ M` and the button, column and row, each plus 32. A click at column 11 is '+'.
    {"\033[M +%", {}},
    {"a\033[M +%b", {'a', 'b'}},
    {"\033[M#+%\033[M +%+", {'+'}},
    // Bytes of any value, ESC and 0x80 and beyond included (large columns).
    {"\033[M \033\xff;", {';'}},
    {"\033[M`!!\033OP", {0, 59}},
    // SGR (1006): press, release, a wheel turn, a drag at a large column.
    {"\033[<0;11;5M\033[<0;11;5m", {}},
    {"\033[<64;30;20M-\033[<65;30;20M", {'-'}},
    {"\033[<32;1000;400M.", {'.'}},
    // urxvt (1015).
    {"\033[32;11;5M2", {'2'}},
};

TEST(TerminalKeys, MouseReportsAreNeverKeysNorAnswers) {
    for (const Case& c : mouse_reports) {
        SCOPED_TRACE(printable(c.bytes));
        EXPECT_EQ(decode(c.bytes), c.codes);
        platform::TerminalDecoder decoder;
        feed_all(decoder, c.bytes);
        EXPECT_FALSE(decoder.pending());
        std::vector<std::string> replies;
        decoder.take_replies(replies);
        EXPECT_TRUE(replies.empty());
    }
    // An X10 report cut off by the time-out gives nothing, and what follows decodes afresh.
    platform::TerminalDecoder decoder;
    EXPECT_EQ(feed_all(decoder, "\033[M +"), Codes{});
    std::vector<std::uint8_t> out;
    decoder.flush(out);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(feed_all(decoder, "+"), Codes{'+'});
}

// Where the keyboard model alone would read a press otherwise, the terminal keeps its codes: Alt
// wins over Ctrl on a cursor key too, and Shift leaves the keypad's cursor keys as they are.
TEST(TerminalKeys, AltWinsOverCtrlAndShiftLeavesTheKeypadAlone) {
    expect_all({{"\033[1;7D", {0, 75}},
                {"\033[1;7H", {0, 71}},
                {"\033[6;7~", {0, 81}},
                {"\033O2w", {0, 71}},
                {"\033[1;2E", {0, 76}},
                {"\033O5M", {13}}});
}

// The reports are handed over read: the button, what it did and the cell, counted from 0.
TEST(TerminalKeys, MouseReportsAreHandedOverInEveryForm) {
    using Action = platform::MouseReport::Action;
    struct Read {
        Action action;
        int button, column, row;
    };
    const Action press = Action::press, release = Action::release, motion = Action::motion;
    const Action up = Action::wheel_up, down = Action::wheel_down;
    const struct {
        std::string bytes;
        std::vector<Read> reports;
        Codes codes;
    } cases[] = {
        // X10: a press at column 11, row 5, its release (which says no button), a move with the
        // left button held, the wheel, a column past 127.
        {"\033[M +%\033[M#+%\033[M@,%", {{press, 0, 10, 4}, {release, 3, 10, 4}, {motion, 0, 11, 4}}, {}},
        {"\033[M`!!\033[Ma!!\033[M \xff!", {{up, 0, 0, 0}, {down, 1, 0, 0}, {press, 0, 222, 0}}, {}},
        // SGR: press and release, the wheel, a move far out, the right button, Ctrl held.
        {"\033[<0;11;5M\033[<0;11;5m", {{press, 0, 10, 4}, {release, 0, 10, 4}}, {}},
        {"\033[<64;30;20M\033[<65;30;20M\033[<32;1000;400M",
         {{up, 0, 29, 19}, {down, 1, 29, 19}, {motion, 0, 999, 399}},
         {}},
        {"\033[<2;1;1M\033[<16;2;1M", {{press, 2, 0, 0}, {press, 0, 1, 0}}, {}},
        // urxvt: the button plus 32.
        {"\033[32;11;5M\033[35;11;5M\033[96;1;2M\033[64;3;4M",
         {{press, 0, 10, 4}, {release, 3, 10, 4}, {up, 0, 0, 1}, {motion, 0, 2, 3}},
         {}},
        // No report: the buttons beyond the wheel's, its sideways turns, cells before the first.
        {"\033[<128;1;1M\033[<66;1;1M\033[<0;0;1M\033[0;1;1Mx", {}, {'x'}},
        // Keys around them stay.
        {"a\033[<0;1;1Mb\033[M !!c", {{press, 0, 0, 0}, {press, 0, 0, 0}}, {'a', 'b', 'c'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(printable(c.bytes));
        platform::TerminalDecoder decoder;
        EXPECT_EQ(feed_all(decoder, c.bytes), c.codes);
        std::vector<platform::MouseReport> got;
        decoder.take_mouse(got);
        ASSERT_EQ(got.size(), c.reports.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].action, c.reports[i].action) << i;
            EXPECT_EQ(got[i].button, c.reports[i].button) << i;
            EXPECT_EQ(got[i].column, c.reports[i].column) << i;
            EXPECT_EQ(got[i].row, c.reports[i].row) << i;
        }
        got.clear();
        decoder.take_mouse(got);
        EXPECT_TRUE(got.empty()) << "taken once";
    }
}

TEST(TerminalKeys, PlainBytes) {
    expect_all(plain_bytes);
}
TEST(TerminalKeys, Utf8Characters) {
    expect_all(utf8_bytes);
}
TEST(TerminalKeys, Ss3Sequences) {
    expect_all(ss3_sequences);
}
TEST(TerminalKeys, CsiSequences) {
    expect_all(csi_sequences);
}
TEST(TerminalKeys, ModifiedKeys) {
    expect_all(modified_keys);
}
TEST(TerminalKeys, UnknownSequencesAreConsumedWhole) {
    expect_all(unknown_sequences);
}
TEST(TerminalKeys, EscapeThenKeyIsAlt) {
    expect_all(alt_keys);
}
TEST(TerminalKeys, BrokenSequencesKeepTheByteThatBrokeThem) {
    expect_all(broken_sequences);
}

TEST(TerminalKeys, FlushCompletesWhatIsHeldAndLeavesNothing) {
    for (const Case& c : flushed) {
        SCOPED_TRACE(printable(c.bytes));
        platform::TerminalDecoder decoder;
        EXPECT_EQ(feed_all(decoder, c.bytes), Codes{});
        EXPECT_TRUE(decoder.pending());
        std::vector<std::uint8_t> out;
        decoder.flush(out);
        EXPECT_EQ(Codes(out.begin(), out.end()), c.codes);
        EXPECT_FALSE(decoder.pending());
        EXPECT_EQ(feed_all(decoder, "a"), Codes{'a'});
    }
}

TEST(TerminalKeys, LoneEscapeWaitsForTheNextByteOrTheTimeOut) {
    platform::TerminalDecoder decoder;
    EXPECT_EQ(feed_all(decoder, "\033"), Codes{});
    EXPECT_TRUE(decoder.pending());
    std::vector<std::uint8_t> out;
    decoder.flush(out);
    EXPECT_EQ(Codes(out.begin(), out.end()), Codes{27});

    // After the time-out a letter is a letter, not Alt with it.
    EXPECT_EQ(feed_all(decoder, "x"), Codes{'x'});
    EXPECT_EQ(feed_all(decoder, "\033"), Codes{});
    EXPECT_EQ(feed_all(decoder, "x"), (Codes{0, 45}));
    EXPECT_FALSE(decoder.pending());

    out.clear();
    decoder.flush(out);
    EXPECT_TRUE(out.empty()) << "flush with nothing held";
}

// Every proper prefix of a sequence is held, and the last byte completes it.
TEST(TerminalKeys, SequencesAreHeldUntilTheirLastByte) {
    const std::vector<Case> characters = {
        {"\xC3\xA9", {130}}, {"\xE2\x96\x91", {176}}, {"\xF0\x9F\x98\x80", {}}};
    for (const auto* table : {&ss3_sequences, &csi_sequences, &modified_keys, &characters}) {
        for (const Case& c : *table) {
            SCOPED_TRACE(printable(c.bytes));
            platform::TerminalDecoder decoder;
            std::vector<std::uint8_t> out;
            for (std::size_t i = 0; i + 1 < c.bytes.size(); ++i) {
                decoder.feed(static_cast<std::uint8_t>(c.bytes[i]), out);
                EXPECT_TRUE(decoder.pending()) << "after byte " << i;
            }
            EXPECT_TRUE(out.empty());
            decoder.feed(static_cast<std::uint8_t>(c.bytes.back()), out);
            EXPECT_FALSE(decoder.pending());
            EXPECT_EQ(Codes(out.begin(), out.end()), c.codes);
        }
    }
}

TEST(TerminalKeys, RunawaySequenceIsConsumedAndDecodingResumes) {
    for (const std::string start : {"\033[", "\033[1;", "\033O"}) {
        SCOPED_TRACE(printable(start));
        platform::TerminalDecoder decoder;
        const std::string runaway = start + std::string(100000, '5') + "P";
        EXPECT_EQ(feed_all(decoder, runaway), Codes{});
        EXPECT_FALSE(decoder.pending());
        EXPECT_EQ(feed_all(decoder, "x\033[A"), (Codes{'x', 0, 72}));
    }
    // Past the length limit even a well-formed key's sequence is no key.
    EXPECT_EQ(decode("\033[" + std::string(40, '0') + "1;5D" + "x"), Codes{'x'});
    // Cut off past the length limit: the time-out ends it without a key.
    EXPECT_EQ(decode("\033[" + std::string(40, '1')), Codes{});
}

// Complete keys, each decoded on its own, concatenated at random and fed as one stream.
TEST(TerminalKeys, StreamOfKeysDecodesAsEachKeyAlone) {
    std::vector<Case> tokens;
    for (const auto* table : {&plain_bytes, &utf8_bytes, &ss3_sequences, &csi_sequences, &modified_keys,
                              &unknown_sequences, &alt_keys, &broken_sequences}) {
        for (const Case& c : *table) {
            platform::TerminalDecoder decoder;
            feed_all(decoder, c.bytes);
            if (!decoder.pending()) tokens.push_back(c);
        }
    }
    ASSERT_GT(tokens.size(), 150u);

    std::mt19937 random(1996);
    for (int round = 0; round < 50; ++round) {
        std::string stream;
        Codes expected;
        for (int i = 0; i < 200; ++i) {
            const Case& t = tokens[random() % tokens.size()];
            stream += t.bytes;
            expected.insert(expected.end(), t.codes.begin(), t.codes.end());
        }
        ASSERT_EQ(decode(stream), expected) << "round " << round;
    }
}

// Arbitrary bytes: the decoder never holds on past the time-out and always resynchronises. Bytes
// are drawn mostly from those that start or continue sequences, so that odd mixtures are common.
TEST(TerminalKeys, RandomBytesNeverDerailTheDecoder) {
    const std::string alphabet =
        "\033\033\033[[OO;;0123456789~ABCDPZ$^@?a\x7f\x01\r]_\\\a"s + "\0\x80\xBF\xC3\xE2\xF0\xF4\xFF"s;
    std::mt19937 random(437);
    for (int round = 0; round < 20000; ++round) {
        std::string bytes(random() % 24, ' ');
        for (char& b : bytes) {
            b = random() % 4 == 0 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
        }
        SCOPED_TRACE(printable(bytes));
        const Codes codes = decode(bytes);
        ASSERT_LE(codes.size(), 2 * bytes.size());

        platform::TerminalDecoder decoder;
        feed_all(decoder, bytes);
        std::vector<std::uint8_t> out;
        decoder.flush(out);
        ASSERT_FALSE(decoder.pending());
        ASSERT_EQ(feed_all(decoder, "x\033[B"), (Codes{'x', 0, 80}));
    }
}

// Without ESC and below 128 every byte is one key by itself.
TEST(TerminalKeys, RandomAsciiMapsByteForByte) {
    std::mt19937 random(13);
    for (int round = 0; round < 1000; ++round) {
        std::string bytes;
        Codes expected;
        for (int i = 0; i < 32; ++i) {
            const auto b = static_cast<std::uint8_t>(random() % 128);
            if (b == 27) continue;
            bytes += static_cast<char>(b);
            if (b == 0) {
                expected.insert(expected.end(), {0, 3});
            } else {
                expected.push_back(b == 127 ? 8 : b);
            }
        }
        ASSERT_EQ(decode(bytes), expected) << printable(bytes);
    }
}

// The terminal's answers to the screen's questions are kept aside whole and are never keys; the
// keys around them come through in order.
TEST(TerminalKeys, AnswersAreKeptAsideAndKeysAroundThemStay) {
    const std::string da1 = "\033[?63;1;2;3;4;6;9;15;16;17;18;21;22;28;29;33c";
    const std::string kitty = "\033_Gi=31;OK\033\\";
    const std::string window = "\033[4;520;600t";
    const struct {
        std::string bytes;
        Codes codes;
        std::vector<std::string> replies;
    } cases[] = {
        {"a" + kitty + "b" + window + "\033OP" + da1 + "c", {'a', 'b', 0, 59, 'c'}, {kitty, window, da1}},
        {da1 + "\033[?62;4c", {}, {da1, "\033[?62;4c"}},
        {"\033_Gi=31;EINVAL:bad\033\\x", {'x'}, {"\033_Gi=31;EINVAL:bad\033\\"}},
        // What the terminal says unasked, and strings of any kind: never keys.
        {"\033]11;rgb:0000/0000/0000\033\\x", {'x'}, {"\033]11;rgb:0000/0000/0000\033\\"}},
        {"\033]4;6;rgb:cdcd/cdcd/0000\ax", {'x'}, {"\033]4;6;rgb:cdcd/cdcd/0000\a"}},
        {"\033P>|XTerm(379)\033\\x", {'x'}, {"\033P>|XTerm(379)\033\\"}},
        {"\033P1$r0;48:2::1:2:3m\033\\", {}, {"\033P1$r0;48:2::1:2:3m\033\\"}},
        {"\033Pq#0;2;0;0;0~-\033\\x", {'x'}, {"\033Pq#0;2;0;0;0~-\033\\"}},
        {"\033_x\033\\y", {'y'}, {"\033_x\033\\"}},
        {"\033[>84;0;0c\033[?1036;1$y+", {'+'}, {"\033[>84;0;0c", "\033[?1036;1$y"}},
        // A string terminator alone.
        {"\033\\x", {'x'}, {}},
        // An ESC inside a string ends it and starts what follows; rxvt-unicode ends its answers so.
        {"\033]11;rgb:00\033[A", {0, 72}, {"\033]11;rgb:00\033\\"}},
        {"\033Pabc\033x", {0, 45}, {"\033Pabc\033\\"}},
        {"\033]4;6;rgb:0000/cdcd/cdcd\033\033[?1;2c",
         {},
         {"\033]4;6;rgb:0000/cdcd/cdcd\033\\", "\033[?1;2c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(printable(c.bytes));
        platform::TerminalDecoder decoder;
        EXPECT_EQ(decode(c.bytes), c.codes);
        feed_all(decoder, c.bytes);
        std::vector<std::string> replies;
        decoder.take_replies(replies);
        EXPECT_EQ(replies, c.replies);
        replies.clear();
        decoder.take_replies(replies);
        EXPECT_TRUE(replies.empty()) << "taken once";
    }
    // An answer far too long is kept short, and none of its bytes becomes a key.
    platform::TerminalDecoder decoder;
    EXPECT_EQ(feed_all(decoder, "\033_G" + std::string(1000, 'A') + "\033\\y"), Codes{'y'});
    std::vector<std::string> replies;
    decoder.take_replies(replies);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_LT(replies[0].size(), 200u);
    EXPECT_EQ(replies[0].substr(replies[0].size() - 2), "\033\\");
}

// xterm's default meta sends Alt+letter as the letter with its eighth bit set, in UTF-8 ("ø" for
// Alt+x). Where meta is not known to send ESC, such a letter is Alt with it; elsewhere it is the
// character, in code page 437 where it has one.
TEST(TerminalKeys, EightBitLettersAreAltWhereMetaMaySendThem) {
    const struct {
        std::string bytes;
        Codes with_eight_bit_meta;
        Codes without;
    } cases[] = {
        {"\xC3\xB8", {0, 45}, {}},      // ø: Alt+x; not in code page 437
        {"\xC3\xA3", {0, 46}, {}},      // ã: Alt+c
        {"\xC3\xAD", {0, 50}, {161}},   // í: Alt+m; í in code page 437
        {"\xC3\x98", {0, 45}, {}},      // Ø: Alt+Shift+x
        {"\xC3\xA9", {0, 23}, {130}},   // é: Alt+i
        {"\xC2\xB0", {248}, {248}},     // °: '0' + 128, no letter
        {"\xC3\xB7", {0, 17}, {246}},   // ÷: Alt+w
        {"\xE2\x96\x80", {223}, {223}}, // beyond Latin-1: the character
        {"x\033x\xC3\xB8", {'x', 0, 45, 0, 45}, {'x', 0, 45}},
    };
    for (const auto& c : cases) {
        for (const bool on : {true, false}) {
            platform::TerminalDecoder decoder;
            decoder.take_eight_bit_meta(on);
            Codes got = feed_all(decoder, c.bytes);
            std::vector<std::uint8_t> out;
            decoder.flush(out);
            got.insert(got.end(), out.begin(), out.end());
            EXPECT_EQ(got, on ? c.with_eight_bit_meta : c.without)
                << printable(c.bytes) << (on ? " meta" : "");
        }
    }
}

TEST(TerminalKeys, EscapeTimeOutIsEscdelayOrAHundredMilliseconds) {
    const struct {
        const char* escdelay;
        int ms;
    } cases[] = {{nullptr, 100},          {"", 100},   {"25", 25},   {"0", 0}, {"1000", 1000},
                 {"999999999999", 10000}, {"-5", 100}, {"10ms", 100}};
    for (const auto& c : cases)
        EXPECT_EQ(platform::escape_timeout_ms(c.escdelay), c.ms) << (c.escdelay ? c.escdelay : "unset");
}

int redraws = 0;
bool screen_redraws() {
    ++redraws;
    return true;
}
bool no_screen_redraws() {
    ++redraws;
    return false;
}

// Ctrl+L belongs to the screen that draws its picture whole on it: the program gets no code for it
// then, and gets it as a key where no screen took it (the title screen, the window).
TEST(TerminalInput, CtrlLIsTheScreensOwnKeyWhereAScreenTakesIt) {
    const struct {
        const char* name;
        bool (*redraw_key)();
        std::string bytes;
        Codes codes;
        int redraws;
    } cases[] = {
        {"taken", screen_redraws, "a\x0c\x0c\033OPb", {'a', 0, 59, 'b'}, 1},
        {"not taken", no_screen_redraws, "a\x0c\033OP", {'a', 12, 0, 59}, 1},
        {"no screen", nullptr, ";\x0c", {';', 12}, 0},
        {"no Ctrl+L", screen_redraws, "\033[15~x", {0, 63, 'x'}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        redraws = 0;
        platform::KeyQueue queue;
        platform::TerminalInput input(queue, c.redraw_key);
        input.take(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size());
        Codes got;
        while (const auto code = queue.pop())
            got.push_back(*code);
        EXPECT_EQ(got, c.codes);
        EXPECT_EQ(redraws, c.redraws);
    }
}

} // namespace
