// SPDX-License-Identifier: GPL-2.0-or-later
#include "page_wait.h"

#include <emscripten.h>

namespace {

bool waiting = false;
bool wake_pending = false;

// clang-format off
// A wake comes from inside the program (a key handed to it), so the program goes on only once
// that call has returned. When it ends then, Emscripten's way of ending it (an ExitStatus thrown
// up the stack) stops here, the end already reported to the page.
EM_JS(void, sleep_until_woken, (int timeout_ms), {
    Asyncify.handleSleep((wakeUp) => {
        const goOn = () => {
            try {
                wakeUp();
            } catch (e) {
                if (!(e instanceof ExitStatus)) throw e;
            }
        };
        let timer = 0;
        Module.zizeWake = () => {
            clearTimeout(timer);
            Module.zizeWake = null;
            queueMicrotask(goOn);
        };
        if (timeout_ms >= 0) timer = setTimeout(Module.zizeWake, timeout_ms);
    });
});

EM_JS(void, wake_sleeper, (), {
    if (Module.zizeWake) Module.zizeWake();
});
// clang-format on

} // namespace

namespace platform {

void page_wait(int timeout_ms) {
    if (wake_pending || timeout_ms == 0) {
        wake_pending = false;
        return;
    }
    waiting = true;
    sleep_until_woken(timeout_ms);
    waiting = false;
    wake_pending = false;
}

void page_wake() {
    if (waiting)
        wake_sleeper();
    else
        wake_pending = true;
}

} // namespace platform
