// SPDX-License-Identifier: GPL-2.0-or-later
#include "present/screenshot.h"

#include "files.h"

namespace platform {

namespace {

// The name holds three digits, so this cannot grow alone: at 1000 the hundreds place would become
// '0' + 10, which is ':'.
constexpr int kLastNumber = 999;

std::string failure(const std::string& path, const std::string& reason) {
    return "cannot save the screen as " + path + ": " + reason;
}

} // namespace

Saved save_screenshot(const Page& page, const std::string& directory, int width, int height) {
    // Refused before any file is created, so nothing has to be removed.
    if (width < kPageWidth || height < kPageHeight) return {"", "cannot save the screen at that size"};
    for (int number = 1; number <= kLastNumber; ++number) {
        // zize-NNN.png by hand: a formatted print would bring the C library's printing of
        // floating-point numbers into the web page's download.
        std::string name = "zize-000.png";
        // Indexes 5 to 7 are the zeros after "zize-": 42 puts 0, 4 and 2 there, giving
        // zize-042.png.
        name[5] = static_cast<char>('0' + number / 100);
        name[6] = static_cast<char>('0' + number / 10 % 10);
        name[7] = static_cast<char>('0' + number % 10);
        const std::string path = directory == "." ? name : directory + "/" + name;
        FileHandle file = 0;
        std::string reason;
        const Creation created = create_new_file(path, file, reason);
        // Creating the file is itself the test for a free name, so no other program can take the
        // name in between. Only a taken name moves on to the next number.
        if (created == Creation::name_taken) continue;
        if (created == Creation::failed) return {"", failure(path, reason)};
        if (write_picture_file(file, page, width, height, reason)) return {path, ""};
        // This call created the file, so no earlier picture is lost, and the number is free again.
        remove_file(path);
        return {"", failure(path, reason)};
    }
    return {"", "cannot save the screen: every name from zize-001.png to zize-999.png is taken"};
}

} // namespace platform
