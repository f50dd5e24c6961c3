// SPDX-License-Identifier: GPL-2.0-or-later
// Arbitrary bytes into the terminal's key decoder. Besides not crashing and never reading outside
// what it holds (the sanitizers see to that), every byte must end up in exactly one key code or
// recognised sequence, which shows as:
// - whenever nothing is held back (pending() is false), the decoder carries nothing over: a fresh
//   decoder given the rest of the input gives the rest of the codes;
// - flush always completes what is held, so pending() is false after it, and the input's end
//   cut off by a flush anywhere decodes the rest afresh;
// - a byte that begins no sequence and is no UTF-8 lead, fed while nothing is held, is one code at
//   once: its character (DEL as Backspace, 8), or NUL as the two codes 0, 3;
// - the codes are never more than two per byte, and a key's two codes (0 and a scan code) always
//   come out of one call together, never split across calls;
// - a mouse report is at a cell of the screen, with a button the report can name, and takes no
//   fewer bytes than X10's six.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "input/terminal_keys.h"

namespace {

using Codes = std::vector<std::uint8_t>;

void check(bool ok, const char* what, std::size_t at) {
    if (ok) return;
    std::fprintf(stderr, "terminal decoder: %s (at byte %zu)\n", what, at);
    std::abort();
}

// Whether `codes` from `from` on is whole keys: every 0 has a scan code after it.
bool whole_keys(const Codes& codes, std::size_t from) {
    for (std::size_t n = from; n < codes.size(); ++n)
        if (codes[n] == 0 && ++n == codes.size()) return false;
    return true;
}

Codes decode(const std::uint8_t* data, std::size_t size) {
    platform::TerminalDecoder decoder;
    Codes out;
    for (std::size_t n = 0; n < size; ++n)
        decoder.feed(data[n], out);
    decoder.flush(out);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::TerminalDecoder decoder;
    Codes out;
    // Where the decoder held nothing: (bytes fed, codes out by then).
    std::vector<std::pair<std::size_t, std::size_t>> idle{{0, 0}};
    for (std::size_t n = 0; n < size; ++n) {
        const std::size_t had = out.size();
        const bool was_idle = !decoder.pending();
        const std::uint8_t byte = data[n];
        decoder.feed(byte, out);
        check(out.size() - had <= 4, "one byte gave more than four codes", n);
        check(whole_keys(out, had), "a key's two codes were split across calls", n);
        if (was_idle && byte != 27 && byte < 0x80) {
            const Codes want = byte == 0 ? Codes{0, 3} : Codes{byte == 127 ? std::uint8_t{8} : byte};
            check(Codes(out.begin() + static_cast<long>(had), out.end()) == want && !decoder.pending(),
                  "a plain byte is not its own key code", n);
        }
        if (!decoder.pending()) idle.emplace_back(n + 1, out.size());
    }
    const std::size_t had = out.size();
    decoder.flush(out);
    check(!decoder.pending(), "flush left bytes held", size);
    check(whole_keys(out, had), "flush split a key's two codes", size);
    check(out.size() <= 2 * size, "more than two codes per byte", size);
    std::vector<platform::MouseReport> reports;
    decoder.take_mouse(reports);
    for (const platform::MouseReport& report : reports)
        check(report.column >= 0 && report.row >= 0 && report.button >= 0 && report.button <= 3,
              "a mouse report off the screen", size);
    check(reports.size() * 6 <= size, "more mouse reports than their bytes hold", size);

    // Nothing is carried over from an idle point: the rest decodes the same from scratch. A few
    // points, spread over the input, keep the cost linear.
    const std::size_t step = idle.size() / 8 + 1;
    for (std::size_t k = 0; k < idle.size(); k += step) {
        const auto [fed, codes] = idle[k];
        const Codes rest = decode(data + fed, size - fed);
        check(Codes(out.begin() + static_cast<long>(codes), out.end()) == rest,
              "the codes after an idle point depend on what came before it", fed);
    }

    // A flush in the middle ends what was held; the bytes after it decode afresh.
    if (size >= 2) {
        const std::size_t cut = data[0] % size;
        platform::TerminalDecoder split;
        Codes first;
        for (std::size_t n = 0; n < cut; ++n)
            split.feed(data[n], first);
        split.flush(first);
        check(!split.pending(), "flush left bytes held", cut);
        check(first == decode(data, cut), "a flush gave different codes", cut);
        Codes second;
        for (std::size_t n = cut; n < size; ++n)
            split.feed(data[n], second);
        split.flush(second);
        check(second == decode(data + cut, size - cut), "the bytes after a flush did not decode afresh", cut);
    }
    return 0;
}
