// SPDX-License-Identifier: GPL-2.0-or-later
// What the page provides in place of an operating system: its text screen (which takes the
// program's standard output), the keys typed on it, and downloads.
#include <emscripten.h>
#include <wasi/api.h>

#include <cstdio>
#include <string>
#include <vector>

#include "canvas.h"
#include "console.h"
#include "files.h"
#include "graphics/palette.h"
#include "host.h"
#include "input/key_queue.h"
#include "page_keys.h"
#include "page_wait.h"
#include "present/png_image.h"
#include "terminal/control_sequences.h"

namespace {

platform::KeyQueue* reading = nullptr;
// The names of the pictures this run saves, by their files' handles.
std::vector<std::string> saved_names;

// clang-format off
EM_JS(void, page_download_picture, (const std::uint8_t* rgba, std::size_t bytes, const char* name, int width,
                                   int height, int per_unit_x, int per_unit_y), {
    Module.zizePage.downloadPicture(HEAPU8.slice(rgba, rgba + bytes), UTF8ToString(name),
                                    width, height, per_unit_x, per_unit_y);
});
// The page keeps the names taken on this visit, so that the numbers go on counting after the
// program is started again.
EM_JS(int, page_take_name, (const char* name), {
    return Module.zizePage.takeName(UTF8ToString(name)) ? 1 : 0;
});
EM_JS(void, page_release_name, (const char* name), {
    Module.zizePage.releaseName(UTF8ToString(name));
});
// The bytes written to standard output (1) or standard error (2), handed to the page as they come.
EM_JS(void, page_write, (int fd, const std::uint8_t* bytes, std::size_t length), {
    Module.zizePage.write(fd, HEAPU8.subarray(bytes, bytes + length));
});
// The codes each key gave, for the page's address, which holds those typed since the start.
EM_JS(void, page_typed, (const std::uint8_t* codes, std::size_t count), {
    Module.zizePage.typed(HEAPU8.slice(codes, codes + count));
});
// clang-format on

platform::KeyQueue& typing_queue() {
    return reading != nullptr ? *reading : platform::key_queue();
}

} // namespace

// The C library's one way out for standard output and error: the page's text screen and status
// line take the bytes, so no file system is needed.
extern "C" __wasi_errno_t __wasi_fd_write(__wasi_fd_t fd, const __wasi_ciovec_t* iovs, std::size_t count,
                                          __wasi_size_t* written) {
    __wasi_size_t total = 0;
    for (std::size_t i = 0; i < count; ++i) {
        page_write(static_cast<int>(fd), iovs[i].buf, iovs[i].buf_len);
        total += iovs[i].buf_len;
    }
    *written = total;
    return __WASI_ERRNO_SUCCESS;
}

namespace platform {

void console_start() {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
}

// The page has no break key: Ctrl-C is always the key code 3.
void console_break_key(bool) {}

// The page's text screen reads it as a terminal does.
void console_clear() {
    std::fputs(std::string(kHomeAndErase).c_str(), stdout);
}

// The browser's console takes every line.
void console_message(std::string_view message) {
    std::fprintf(stderr, "zize: %.*s\n", static_cast<int>(message.size()), message.data());
}

// No thread: the page hands each key to zize_key_down as it is typed.
bool start_terminal_reader(KeyQueue& queue) {
    reading = &queue;
    return true;
}

void page_type_codes(const std::vector<std::uint8_t>& codes) {
    if (codes.empty()) return;
    typing_queue().push(codes);
    page_typed(codes.data(), codes.size());
    page_wake();
}

bool console_wait(KeyQueue& queue, int timeout_ms) {
    if (queue.empty()) page_wait(timeout_ms);
    return !queue.empty();
}

// The browser chooses the folder and never replaces a file: a name is taken once a picture was
// saved under it on this visit, so the numbers count the pictures saved from the page. The file
// is the one the PNG encoder would make, but in RGBA: each pixel the page pixel under its centre,
// the pixels' shape recorded for the page's own size and for 4:3.
Creation create_new_file(const std::string& path, FileHandle& file, std::string&) {
    if (!page_take_name(path.c_str())) return Creation::name_taken;
    file = static_cast<FileHandle>(saved_names.size());
    saved_names.push_back(path);
    return Creation::created;
}

bool write_picture_file(FileHandle file, const Page& page, int width, int height, std::string&) {
    const PixelShape shape = pixel_shape(width, height);
    std::vector<std::uint8_t> rgba;
    page_to_rgba(page, rgba);
    page_download_picture(rgba.data(), rgba.size(), saved_names[static_cast<std::size_t>(file)].c_str(),
                          width, height, static_cast<int>(shape.per_unit_x),
                          static_cast<int>(shape.per_unit_y));
    return true;
}

void remove_file(const std::string& path) {
    page_release_name(path.c_str());
}

} // namespace platform

extern "C" {

// A keydown on the page, as page_keys.h says: queues its codes, wakes the program, and answers
// what the page does with the key.
EMSCRIPTEN_KEEPALIVE int zize_key_down(const char* code, const char* key, int modifiers) {
    std::vector<std::uint8_t> codes;
    platform::PageAnswer answer = platform::page_key_down(code, key, modifiers, codes);
    if (answer == platform::kPageTaken && !codes.empty() &&
        !platform::program_uses(codes, platform::open_screen_now() != nullptr))
        answer = platform::kPageLeft;
    platform::page_type_codes(codes);
    return answer;
}

// Codes queued as if typed, in order: a shared link's, which the page has read and checked.
EMSCRIPTEN_KEEPALIVE void zize_type_codes(const std::uint8_t* codes, int count) {
    if (count <= 0) return;
    typing_queue().push(std::vector<std::uint8_t>(codes, codes + count));
    platform::page_wake();
}

} // extern "C"
