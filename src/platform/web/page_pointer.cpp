// SPDX-License-Identifier: GPL-2.0-or-later
// The mouse and the fingers on the page's picture, handed to the pointer every screen shares
// (input/pointer.h), whose gestures go into the key queue as key presses. The page's script calls
// these with the canvas's handle (the one its opening gave the page), points in page pixels
// (0..640 across, 0..350 down) worked out from the picture's place at 4:3, and times in
// milliseconds; there is no pointer while the program shows its text screen.
#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "canvas.h"
#include "host.h"
#include "page_keys.h"

namespace {

// Gives the gesture the canvas's pointer, and its codes to the program.
template <typename Gesture> void gesture(void* canvas, Gesture&& act) {
    if (canvas == nullptr) return;
    std::vector<std::uint8_t> codes;
    act(static_cast<platform::Canvas*>(canvas)->pointer(), codes);
    platform::page_type_codes(codes);
}

} // namespace

extern "C" {

// The left button or a finger goes down at (x, y), at `ms` (the event's time).
EMSCRIPTEN_KEEPALIVE void zize_pointer_down(void* canvas, double x, double y, double ms) {
    gesture(canvas, [&](platform::PointerGestures& pointer, std::vector<std::uint8_t>& codes) {
        pointer.press(x, y, ms > 0 ? static_cast<std::uint64_t>(ms) : 0, platform::graphics().visual(),
                      codes);
    });
}

// The pointer, held down, is now at (x, y).
EMSCRIPTEN_KEEPALIVE void zize_pointer_move(void* canvas, double x, double y) {
    gesture(canvas, [&](platform::PointerGestures& pointer, std::vector<std::uint8_t>& codes) {
        pointer.move(x, y, codes);
    });
}

// The button or the finger is lifted.
EMSCRIPTEN_KEEPALIVE void zize_pointer_up(void* canvas) {
    if (canvas != nullptr) static_cast<platform::Canvas*>(canvas)->pointer().release();
}

// The press or drag under way is given up: a second finger came, or the browser took the pointer.
EMSCRIPTEN_KEEPALIVE void zize_pointer_cancel(void* canvas) {
    if (canvas != nullptr) static_cast<platform::Canvas*>(canvas)->pointer().cancel();
}

// Wheel notches, away from the user positive.
EMSCRIPTEN_KEEPALIVE void zize_pointer_wheel(void* canvas, double notches) {
    gesture(canvas, [&](platform::PointerGestures& pointer, std::vector<std::uint8_t>& codes) {
        pointer.wheel(notches, codes);
    });
}

// Two fingers' spread now over their spread at the last call.
EMSCRIPTEN_KEEPALIVE void zize_pointer_pinch(void* canvas, double ratio) {
    gesture(canvas, [&](platform::PointerGestures& pointer, std::vector<std::uint8_t>& codes) {
        pointer.pinch(ratio, codes);
    });
}

// 1 when every pan key of a drag has been seen on a picture.
EMSCRIPTEN_KEEPALIVE int zize_drag_settled(void* canvas) {
    return canvas == nullptr || static_cast<platform::Canvas*>(canvas)->pointer().settled() ? 1 : 0;
}

} // extern "C"
