// SPDX-License-Identifier: GPL-2.0-or-later
// The program started on in-memory pages, for the unit tests, the replay tool, the fuzzers and the
// benchmarks: graphics mode entered without a screen, as the program's own start-up enters it.
#pragma once

#include "display.h"
#include "host.h"
#include "view.h"
#include "zize.h"

// Graphics mode on in-memory pages: the pages cleared, the page flags at 0, no help box shown.
inline void enter_graphics_in_memory() {
    platform::use_memory_screen();
    Initialize();
    help_on = 0;
}

// ... and then the view set up as the program sets it up before its first picture.
inline void start_in_memory() {
    enter_graphics_in_memory();
    Setup();
    help_on = 0;
}
