// SPDX-License-Identifier: GPL-2.0-or-later
// What the page provides in place of an operating system: its text screen (which takes the
// program's standard output), the keys typed on it, and downloads.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "canvas.h"
#include "console.h"
#include "files.h"
#include "graphics/palette.h"
#include "input/key_queue.h"
#include "page_keys.h"
#include "page_wait.h"
#include "present/png_image.h"

namespace {

platform::KeyQueue* reading = nullptr;
// The names pictures were saved under from this page, by their files' handles.
std::vector<std::string> saved_names;

// clang-format off
EM_JS(void, page_download_picture, (const std::uint8_t* rgba, const char* name, int width, int height,
                                   int per_unit_x, int per_unit_y), {
    Module.zizePage.downloadPicture(HEAPU8.slice(rgba, rgba + 640 * 350 * 4), UTF8ToString(name),
                                    width, height, per_unit_x, per_unit_y);
});
// clang-format on

} // namespace

namespace platform {

void console_start() {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
}

// The page has no break key: Ctrl-C is always the key code 3.
void console_break_key(bool) {}

// The page's text screen reads it as a terminal does.
const char* console_clear_sequence() {
    return "\x1b[H\x1b[2J";
}

// The browser's console takes every line.
void console_message(std::string_view message) {
    std::fprintf(stderr, "zize: %.*s\n", static_cast<int>(message.size()), message.data());
}

// No thread: the page hands each key to zize_key_down as it is typed.
void start_terminal_reader(KeyQueue& queue) {
    reading = &queue;
}

bool console_wait(KeyQueue& queue, int timeout_ms) {
    if (queue.empty()) page_wait(timeout_ms);
    return !queue.empty();
}

// The browser chooses the folder and never replaces a file: a name is taken once a picture of
// this page was saved under it, so the numbers count the pictures saved from this page. The file
// is the one the PNG encoder would make, but in RGBA: each pixel the page pixel under its centre,
// the pixels' shape recorded for the page's own size and for 4:3.
Creation create_new_file(const std::string& path, FileHandle& file, std::string&) {
    if (std::find(saved_names.begin(), saved_names.end(), path) != saved_names.end())
        return Creation::name_taken;
    file = static_cast<FileHandle>(saved_names.size());
    saved_names.push_back(path);
    return Creation::created;
}

bool write_picture_file(FileHandle file, const Page& page, int width, int height, std::string&) {
    const PixelShape shape = pixel_shape(width, height);
    std::vector<std::uint8_t> rgba;
    page_to_rgba(page, rgba);
    page_download_picture(rgba.data(), saved_names[static_cast<std::size_t>(file)].c_str(), width, height,
                          static_cast<int>(shape.per_unit_x), static_cast<int>(shape.per_unit_y));
    return true;
}

void remove_file(const std::string& path) {
    std::replace(saved_names.begin(), saved_names.end(), path, std::string());
}

} // namespace platform

extern "C" {

// Bits of `modifiers`.
enum : int { kShift = 1, kCtrl = 2, kAlt = 4, kAltGraph = 8 };

// A keydown on the page: queues its codes and wakes the program. Returns how many codes it gave,
// so the page knows whether the key was the program's.
EMSCRIPTEN_KEEPALIVE int zize_key_down(const char* code, const char* key, int modifiers) {
    platform::PageKey typed{code,
                            key,
                            (modifiers & kShift) != 0,
                            (modifiers & kCtrl) != 0,
                            (modifiers & kAlt) != 0,
                            (modifiers & kAltGraph) != 0};
    std::vector<std::uint8_t> codes;
    platform::page_key_codes(typed, codes);
    platform::KeyQueue& queue = reading != nullptr ? *reading : platform::key_queue();
    queue.push(codes);
    if (!codes.empty()) platform::page_wake();
    return static_cast<int>(codes.size());
}

} // extern "C"
