// SPDX-License-Identifier: GPL-2.0-or-later
#include "input/cp437.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Tests unicode_to_cp437 and decode_utf8 with hand-written tables and with sweeps over whole
// ranges. Both functions report failure as -1, and decode_utf8 also reports how many bytes it
// took, which must be at least 1 even on failure. The encoder here is independent of the decoder,
// so the sweeps can turn a character into bytes, decode them and compare, or decode arbitrary
// bytes and encode the result again. The decoding helper returns value and length as one
// comparable pair, and the hex dump labels the bytes in failure messages.
std::string encode(char32_t c) {
    std::string s;
    auto put = [&](unsigned v) { s += static_cast<char>(v); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | (c >> 18));
        put(0x80 | ((c >> 12) & 0x3F));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
    return s;
}

// What one decoding gave: the character or -1, and the number of bytes taken.
struct Decoded {
    long value;
    int used;
    // Compares both fields, so a right value with a wrong length still fails.
    bool operator==(const Decoded&) const = default;
};

// googletest prints a failed comparison through this operator.
std::ostream& operator<<(std::ostream& os, const Decoded& d) {
    return os << "{value " << d.value << ", used " << d.used << "}";
}

// Decodes from a heap copy of exactly `bytes`, so that reading past them is caught by the
// address sanitizer.
Decoded decode(const std::string& bytes) {
    const std::vector<unsigned char> copy(bytes.begin(), bytes.end());
    // No case expects -7, so a decoder that leaves the length unset fails the comparison.
    int used = -7;
    const long value = platform::decode_utf8(copy.data(), static_cast<int>(copy.size()), used);
    return {value, used};
}

// Writes each byte as two digits and a space, so C3 A9 becomes "C3 A9 ".
std::string hex(const std::string& bytes) {
    std::string s;
    for (const char c : bytes) {
        static const char digits[] = "0123456789ABCDEF";
        // Where char is signed, a byte from 0x80 up is negative and would index before the digits.
        const auto b = static_cast<unsigned char>(c);
        s += {digits[b >> 4], digits[b & 15], ' '};
    }
    return s;
}

TEST(Cp437, AsciiIsItselfAndControlCodesAreNotCharacters) {
    for (char32_t c = 0; c < 128; ++c) {
        // 'A' gives 65, while 10 and 127 give -1.
        const int expected = c >= 32 && c < 127 ? static_cast<int>(c) : -1;
        EXPECT_EQ(platform::unicode_to_cp437(c), expected) << "U+" << static_cast<unsigned>(c);
    }
}

TEST(Cp437, CharactersOfTheUpperHalf) {
    // A sample of the upper half with exact codes. The one-to-one test below proves that the codes
    // not listed here are taken too, but not by which character.
    const std::vector<std::pair<char32_t, int>> cases = {
        {U'Ç', 128}, {U'ü', 129}, {U'é', 130}, {U'Å', 143}, {U'É', 144},      {U'ÿ', 152}, {U'Ü', 154},
        {U'¢', 155}, {U'£', 156}, {U'¥', 157}, {U'₧', 158}, {U'ƒ', 159},      {U'á', 160}, {U'Ñ', 165},
        {U'¿', 168}, {U'⌐', 169}, {U'¬', 170}, {U'½', 171}, {U'¼', 172},      {U'¡', 173}, {U'«', 174},
        {U'»', 175}, {U'░', 176}, {U'▒', 177}, {U'▓', 178}, {U'│', 179},      {U'┤', 180}, {U'╡', 181},
        {U'╗', 187}, {U'┐', 191}, {U'└', 192}, {U'┼', 197}, {U'╚', 200},      {U'╬', 206}, {U'╧', 207},
        {U'╨', 208}, {U'┘', 217}, {U'┌', 218}, {U'█', 219}, {U'▄', 220},      {U'▌', 221}, {U'▐', 222},
        {U'▀', 223}, {U'α', 224}, {U'ß', 225}, {U'Γ', 226}, {U'π', 227},      {U'Σ', 228}, {U'σ', 229},
        {U'µ', 230}, {U'τ', 231}, {U'Φ', 232}, {U'Θ', 233}, {U'Ω', 234},      {U'δ', 235}, {U'∞', 236},
        {U'φ', 237}, {U'ε', 238}, {U'∩', 239}, {U'≡', 240}, {U'±', 241},      {U'≥', 242}, {U'≤', 243},
        {U'⌠', 244}, {U'⌡', 245}, {U'÷', 246}, {U'≈', 247}, {U'°', 248},      {U'∙', 249}, {U'·', 250},
        {U'√', 251}, {U'ⁿ', 252}, {U'²', 253}, {U'■', 254}, {U'\u00A0', 255},
    };
    for (const auto& [c, code] : cases) {
        EXPECT_EQ(platform::unicode_to_cp437(c), code) << "U+" << std::hex << static_cast<unsigned>(c);
    }
}

TEST(Cp437, CharactersOutsideTheCodePageHaveNoCode) {
    // U+0080 and U+009F have values between 128 and 255, so they catch a mapping that passes
    // numbers through. The last two lie beyond Unicode's range and need casts because no character
    // literal can hold them.
    for (const char32_t c : {U'€', U'☺', U'♥', U'\u0080', U'\u009F', U'ā', U'β', U'\uFFFD', U'\U0001F600',
                             static_cast<char32_t>(0x110000), static_cast<char32_t>(0xFFFFFFFF)}) {
        EXPECT_EQ(platform::unicode_to_cp437(c), -1) << "U+" << std::hex << static_cast<unsigned>(c);
    }
}

// Over the whole Basic Multilingual Plane, every code 128-255 belongs to exactly one character.
TEST(Cp437, UpperHalfIsOneToOne) {
    // Counts the characters found for each code, with the code as index.
    std::array<int, 256> hits{};
    // Starts above ASCII, whose codes below 128 would fail the lower bound.
    for (char32_t c = 0xA0; c <= 0xFFFF; ++c) {
        const int code = platform::unicode_to_cp437(c);
        if (code < 0) continue;
        // These two must stop the test before the increment, as a code outside the range would
        // index past the array.
        ASSERT_GE(code, 128) << "U+" << std::hex << static_cast<unsigned>(c);
        ASSERT_LE(code, 255);
        ++hits[code];
    }
    // A count of 0 means a code without a character, 2 means two characters sharing one.
    for (int code = 128; code < 256; ++code)
        EXPECT_EQ(hits[code], 1) << "code " << code;
}

TEST(Cp437, DecodesUtf8AndRejectsMalformedSequences) {
    // A refused sequence takes the bytes that could still begin a character. E0 9F fails at its
    // second byte, so only the lead is taken, while E2 82 z fails at the third and two are taken.
    // In C3 A9 z the z is left for the next call.
    const std::vector<std::pair<std::string, Decoded>> cases = {
        {"A", {'A', 1}},
        {"\x7F", {0x7F, 1}},
        {"\xC2\x80", {0x80, 2}},
        {"\xC3\xA9z", {0xE9, 2}},
        {"\xDF\xBF", {0x7FF, 2}},
        {"\xE0\xA0\x80", {0x800, 3}},
        {"\xE2\x82\xAC", {0x20AC, 3}},
        {"\xED\x9F\xBF", {0xD7FF, 3}},
        {"\xEE\x80\x80", {0xE000, 3}},
        {"\xEF\xBF\xBF", {0xFFFF, 3}},
        {"\xF0\x90\x80\x80", {0x10000, 4}},
        {"\xF0\x9F\x98\x80", {0x1F600, 4}},
        {"\xF4\x8F\xBF\xBF", {0x10FFFF, 4}},
        // Bytes that never start a character.
        {"\x80", {-1, 1}},
        {"\xBF\xBF", {-1, 1}},
        {"\xF5\x80\x80\x80", {-1, 1}},
        {"\xFF", {-1, 1}},
        // Overlong forms.
        {"\xC0\x80", {-1, 1}},
        {"\xC1\xBF", {-1, 1}},
        {"\xE0\x9F\xBF", {-1, 1}},
        {"\xF0\x8F\xBF\xBF", {-1, 1}},
        // Surrogates and values past U+10FFFF.
        {"\xED\xA0\x80", {-1, 1}},
        {"\xED\xBF\xBF", {-1, 1}},
        {"\xF4\x90\x80\x80", {-1, 1}},
        // A character broken off: the bytes that began it are taken, the breaking byte is not.
        {"\xC3", {-1, 1}},
        {"\xC3z", {-1, 1}},
        {"\xE2\x82", {-1, 2}},
        {"\xE2\x82z", {-1, 2}},
        {"\xE2\x82\xC3\xA9", {-1, 2}},
        {"\xF0\x9F\x98", {-1, 3}},
        {"\xF0\x9F\x98\xF0", {-1, 3}},
    };
    for (const auto& [bytes, expected] : cases)
        EXPECT_EQ(decode(bytes), expected) << hex(bytes);
}

TEST(Cp437, DecodingNeverReadsPastTheLength) {
    const unsigned char euro[] = {0xE2, 0x82, 0xAC};
    int used = 0;
    // The third byte is there in memory, but the length hides it, so the result must be that of a
    // broken-off character.
    EXPECT_EQ(platform::decode_utf8(euro, 2, used), -1);
    EXPECT_EQ(used, 2);
    EXPECT_EQ(platform::decode_utf8(euro, 1, used), -1);
    EXPECT_EQ(used, 1);
    // Clears the 1 left by the call before, which would otherwise satisfy the last check.
    used = 0;
    EXPECT_EQ(platform::decode_utf8(nullptr, 0, used), -1);
    EXPECT_EQ(used, 1) << "callers must always make progress";
}

TEST(Cp437, EveryCharacterRoundTrips) {
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        // Surrogates are skipped because encode would give them three bytes, which the decoder
        // must refuse.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::string bytes = encode(c);
        // The parentheses keep the macro from splitting its arguments at the comma inside the
        // braces.
        ASSERT_EQ(decode(bytes), (Decoded{static_cast<long>(c), static_cast<int>(bytes.size())}))
            << hex(bytes);
    }
}

// Every accepted sequence of up to three bytes is the one shortest encoding of a scalar value,
// so no overlong form or surrogate slips through.
TEST(Cp437, OnlyShortestFormsOfScalarValuesAreAccepted) {
    // A failed assertion leaves only this lambda, so the loops below go on with the next sequence.
    auto check = [](const std::string& bytes) {
        const Decoded d = decode(bytes);
        ASSERT_GE(d.used, 1);
        ASSERT_LE(d.used, static_cast<int>(bytes.size()));
        // A refusal is a valid answer here; only its length is checked.
        if (d.value < 0) return;
        ASSERT_FALSE(d.value >= 0xD800 && d.value <= 0xDFFF) << hex(bytes);
        // Were C0 80 accepted as 0, it would encode as the single byte 00 and differ from the
        // bytes taken.
        ASSERT_EQ(encode(static_cast<char32_t>(d.value)), bytes.substr(0, d.used)) << hex(bytes);
    };
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            // The braces build a string from a list of characters, so zero bytes count towards its
            // length.
            check({static_cast<char>(a), static_cast<char>(b)});
            // A third byte is tried only after the three-byte leads E0 to EF, which keeps the
            // sweep near a million sequences.
            if (a < 0xE0 || a > 0xEF) continue;
            for (int c = 0; c < 256; ++c)
                check({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
        }
    }
    // Four-byte leads with continuation bytes at the edges of their ranges.
    const int edges[] = {0x00, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
    // Sixteen leads with ten values in each of three places make 16,000 sequences; F5 to FF are
    // among them and must be refused or decode consistently.
    for (int a = 0xF0; a < 0x100; ++a) {
        for (const int b : edges) {
            for (const int c : edges) {
                for (const int d : edges) {
                    check({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c),
                           static_cast<char>(d)});
                }
            }
        }
    }
}

} // namespace
