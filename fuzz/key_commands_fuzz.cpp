// SPDX-License-Identifier: GPL-2.0-or-later
// Key-code streams into the key commands, on the in-memory pages. After every code the display
// state and both pages are checked against what the code may do:
// - the page flags agree (apage == vpage) and the active page is the flagged one;
// - nothing is ever drawn in columns 631-639 of either page;
// - mag, column and row move exactly as the view operations say: Mag_up adds 1 with wrapping,
//   Mag_down and the left/down pans stop at 1, reset goes home; so mag is below 1 only after a
//   Mag_up from 32767 has wrapped it;
// - a view operation draws one frame: the page it drew is active and on screen, and the other
//   page, the previous frame, is untouched;
// - the help box pastes the captured box and touches nothing else; taking it off brings back the
//   page as it was before it was shown; the page keys change no pixel and no flag.
//
// Input: one key code per byte. An input that begins with the two bytes FF 48 ("\xffH") has a
// header of six more bytes: mag, row and column as little-endian 16-bit values, set before the
// key codes and drawn as one frame. It reaches large magnifications and far anchors at once.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display.h"
#include "graphics/graphics_device.h"
#include "host.h"
#include "in_memory.h"
#include "picture.h"
#include "view.h"
#include "zize.h"

namespace {

using platform::GraphicsDevice;
using platform::Page;

struct Start {
    GraphicsDevice device;
    std::int16_t apage, vpage, column, row, mag, col, ro, help_on;
    unsigned char saved[help_box_bytes];
};

Start* start = nullptr;

void fail(const char* what, int code) {
    std::fprintf(stderr, "key_commands: %s (after code %d: mag %d, column %d, row %d, apage %d, vpage %d)\n",
                 what, code, mag, column, row, apage, vpage);
    std::abort();
}

void check(bool ok, const char* what, int code) {
    if (!ok) fail(what, code);
}

// The checks compare whole rows: the harness is instrumented for coverage too, and a loop over
// pixels would cost more than the key commands it checks.
const std::uint8_t* at(const Page& p, int x, int y) {
    return p.pixels.data() + y * platform::kPageWidth + x;
}

bool right_margin_black(const Page& p) {
    static const std::uint8_t black[platform::kPageWidth - 631] = {};
    for (int y = 0; y < platform::kPageHeight; ++y)
        if (std::memcmp(at(p, 631, y), black, sizeof black) != 0) return false;
    return true;
}

bool same_pages(const Page& p, const Page& q) {
    return std::memcmp(p.pixels.data(), q.pixels.data(), p.pixels.size()) == 0;
}

// Whether two pages agree everywhere outside the help box's rectangle, (99, 99)-(251, 196).
bool same_outside_box(const Page& p, const Page& q) {
    constexpr int w = platform::kPageWidth;
    if (std::memcmp(at(p, 0, 0), at(q, 0, 0), 99 * w) != 0) return false;
    if (std::memcmp(at(p, 0, 197), at(q, 0, 197), (platform::kPageHeight - 197) * w) != 0) return false;
    for (int y = 99; y <= 196; ++y)
        if (std::memcmp(at(p, 0, y), at(q, 0, y), 99) != 0 ||
            std::memcmp(at(p, 252, y), at(q, 252, y), w - 252) != 0)
            return false;
    return true;
}

// Whether two pages agree inside the help box's rectangle.
bool same_box(const Page& p, const Page& q) {
    for (int y = 99; y <= 196; ++y)
        if (std::memcmp(at(p, 99, y), at(q, 99, y), 153) != 0) return false;
    return true;
}

// Page 1 at start-up holds the help box alone.
void set_up_once() {
    start_in_memory();
    Show_data();
    start = new Start{platform::graphics(), apage, vpage, column, row, mag, col, ro, help_on, {}};
    std::memcpy(start->saved, saved, sizeof saved);
}

void back_to_start() {
    platform::graphics() = start->device;
    apage = start->apage;
    vpage = start->vpage;
    column = start->column;
    row = start->row;
    mag = start->mag;
    col = start->col;
    ro = start->ro;
    help_on = start->help_on;
    std::memcpy(saved, start->saved, sizeof saved);
}

bool is_view_operation(int code) {
    switch (code) {
    case 43:
    case 45:
    case 46:
    case 50:
    case 52:
    case 54:
    case 56: return true;
    default: return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (start == nullptr) set_up_once();
    back_to_start();
    GraphicsDevice& device = platform::graphics();

    bool wrapped = false; // mag has been taken past 32767
    if (size >= 8 && data[0] == 0xFF && data[1] == 'H') {
        mag = wrap(data[2] | data[3] << 8);
        row = wrap(data[4] | data[5] << 8);
        column = wrap(data[6] | data[7] << 8);
        col = column;
        ro = row;
        wrapped = mag < 1;
        Show_data();
        data += 8;
        size -= 8;
    }

    Page before;      // the page drawn last, to compare with after the next code
    Page before_help; // the active page before the help box went on it
    int helps = 0;    // help commands since the box was last off
    for (std::size_t n = 0; n < size; ++n) {
        const int code = data[n];
        const std::int16_t old_mag = mag, old_row = row, old_column = column;
        const std::int16_t old_apage = apage, old_vpage = vpage, old_help_on = help_on;
        const int old_visual = device.visual_page();
        before = device.page(apage);
        const Page other = device.page(!apage);

        a = static_cast<std::int16_t>(code);
        key_commands();

        check(apage == vpage, "the page flags disagree", code);
        check(device.active_page() == apage, "the active page is not the flagged one", code);
        check(right_margin_black(device.page(0)) && right_margin_black(device.page(1)),
              "something was drawn in columns 631-639", code);
        check(mag >= 1 || wrapped || (code == 43 && old_mag == 32767), "mag fell below 1", code);
        if (code == 43 && old_mag == 32767) wrapped = true;

        if (is_view_operation(code)) {
            std::int16_t want_mag = old_mag, want_row = old_row, want_column = old_column;
            switch (code) {
            case 43: want_mag = wrap(old_mag + 1); break;
            case 45: want_mag = wrap(old_mag - 1) < 1 ? 1 : wrap(old_mag - 1); break;
            case 46: want_mag = 1, want_row = 55, want_column = 300; break;
            case 50: want_row = wrap(old_row - old_mag) < 1 ? 1 : wrap(old_row - old_mag); break;
            case 52: want_column = wrap(old_column - old_mag) < 1 ? 1 : wrap(old_column - old_mag); break;
            case 54: want_column = wrap(old_column + old_mag); break;
            default: want_row = wrap(old_row + old_mag); break;
            }
            check(mag == want_mag, "mag is not what the operation makes it", code);
            check(row == want_row && column == want_column, "the anchor is not what the operation makes it",
                  code);
            if (code == 50) check(row >= 1, "row below 1 after move_down", code);
            if (code == 52) check(column >= 1, "column below 1 after move_left", code);
            check(apage == !old_apage && vpage == !old_vpage, "a view operation is not one frame", code);
            check(device.visual_page() == vpage, "the page drawn is not on screen", code);
            check(same_pages(device.page(old_apage), before), "the previous frame was touched", code);
            check(help_on == 0, "the help box is still counted as shown after a redraw", code);
            helps = 0;
            continue;
        }

        check(mag == old_mag && row == old_row && column == old_column, "the view changed without a view key",
              code);
        check(apage == old_apage && vpage == old_vpage, "the page flags changed without a redraw", code);
        check(same_pages(device.page(!apage), other), "the page not drawn on changed", code);
        const Page& now = device.page(apage);
        if (code == 60 || code == 62) {
            check(device.visual_page() == (code == 60 ? 0 : 1), "the page key showed the wrong page", code);
            check(same_pages(now, before), "a page key changed a pixel", code);
            continue;
        }
        check(device.visual_page() == old_visual, "the page on screen changed", code);
        if (code == 59) {
            if (helps == 0) before_help = before;
            ++helps;
            check(help_on == 1, "help_on is not set after help", code);
            check(same_box(now, start->device.page(1)),
                  "the help box pasted is not the one drawn at start-up", code);
            check(same_outside_box(now, before), "help changed pixels outside the box", code);
            continue;
        }
        check(help_on == 0, "the box is still counted as shown after the restore step", code);
        if (old_help_on == 0) {
            check(same_pages(now, before), "the restore step changed a page with no box on it", code);
        } else {
            check(same_outside_box(now, before), "the restore step changed pixels outside the box", code);
            if (helps == 1)
                check(same_pages(now, before_help),
                      "taking the box off did not bring back the page as it was", code);
        }
        helps = 0;
    }
    return 0;
}
