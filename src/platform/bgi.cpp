// SPDX-License-Identifier: GPL-2.0-or-later
#include "bgi.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "conio.h"
#include "console.h"
#include "host.h"
#include "input/key_queue.h"

namespace {

platform::GraphicsDevice device;
// Never destroyed at exit, only by closegraph. When an X server goes away, Xlib ends the process
// with exit(), and closing a window then would wait for ever on the dead connection.
std::unique_ptr<platform::Screen>& screen = *new std::unique_ptr<platform::Screen>;
bool initialized = false;
std::string failure;

// What the original graphics layer did when the program drew without graphics mode: its message
// on standard output, and the end of the process.
void require_graphics() {
    if (initialized) return;
    std::fputs("\r\nBGI Error: Graphics not initialized (use 'initgraph')\r\n\r\n", stdout);
    std::fflush(stdout);
    if (!failure.empty()) platform::console_message("no graphics window: " + failure);
    std::exit(255);
}

// Drawing on the page that is on screen shows as it happens; a burst is shown once per refresh.
void drawn() {
    if (screen && device.active_page() == device.visual_page()) screen->refresh(false);
}

} // namespace

namespace platform {

GraphicsDevice& graphics() {
    return device;
}
Screen* open_screen_now() {
    return screen.get();
}

} // namespace platform

void EGAVGA_driver() {}

int registerbgidriver(void (*driver)()) {
    return driver == EGAVGA_driver ? VGA : -1;
}

void initgraph(std::int16_t* graphdriver, std::int16_t* graphmode, const char*) {
    if (initialized) return;
    // Off before the screen opens: Ctrl-C while it does (the wait for a terminal's answers, say)
    // is a key code too.
    platform::console_break_key(false);
    screen = platform::open_screen(device, failure);
    if (!screen) {
        platform::console_break_key(true);
        return;
    }
    platform::key_queue().set_wake([shown = screen.get()] { shown->wake(); });
    initialized = true;
    *graphdriver = VGA;
    *graphmode = 2;
    device.enter_mode();
}

void setgraphmode(int) {
    if (!initialized) return;
    device.enter_mode();
    drawn();
}

void closegraph() {
    if (!initialized) return;
    platform::key_queue().set_wake(nullptr);
    screen.reset();
    initialized = false;
    platform::console_break_key(true);
    // Back in text mode the screen starts out empty.
    clrscr();
}

void setactivepage(int page) {
    require_graphics();
    device.set_active_page(page);
}

void setvisualpage(int page) {
    require_graphics();
    device.set_visual_page(page);
    if (screen) screen->refresh(false);
}

void setviewport(int left, int top, int right, int bottom, int clip) {
    require_graphics();
    device.set_viewport(left, top, right, bottom, clip != 0);
}

void clearviewport() {
    require_graphics();
    device.clear_viewport();
    drawn();
}

void moveto(int x, int y) {
    require_graphics();
    device.move_to(x, y);
}

void lineto(int x, int y) {
    require_graphics();
    device.line_to(x, y);
    drawn();
}

void setcolor(int colour) {
    require_graphics();
    device.set_colour(colour);
}

void setlinestyle(int linestyle, unsigned pattern, int thickness) {
    require_graphics();
    device.set_line_style(linestyle, pattern, thickness);
}

void rectangle(int left, int top, int right, int bottom) {
    require_graphics();
    device.rectangle(left, top, right, bottom);
    drawn();
}

void setfillstyle(int pattern, int colour) {
    require_graphics();
    device.set_fill_style(pattern, colour);
}

void floodfill(int x, int y, int border) {
    require_graphics();
    device.flood_fill(x, y, border);
    drawn();
}

void outtextxy(int x, int y, const char* text) {
    require_graphics();
    device.out_text_xy(x, y, text);
    drawn();
}

void getimage(int left, int top, int right, int bottom, void* bitmap) {
    require_graphics();
    device.get_image(left, top, right, bottom, bitmap);
}

void putimage(int left, int top, const void* bitmap, int) {
    require_graphics();
    device.put_image(left, top, bitmap);
    drawn();
}
