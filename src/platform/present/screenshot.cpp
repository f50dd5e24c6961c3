// SPDX-License-Identifier: GPL-2.0-or-later
#include "present/screenshot.h"

#include <cstdio>

#include "files.h"

namespace platform {

namespace {

// Tries the numbered names in turn and lets the creation itself tell whether one is free, so no
// other program can take a name between a check and the write.
constexpr int kLastNumber = 999;

std::string failure(const std::string& path, const std::string& reason) {
    return "cannot save the screen as " + path + ": " + reason;
}

} // namespace

Saved save_screenshot(const Page& page, const std::string& directory, int width, int height) {
    if (width < kPageWidth || height < kPageHeight) return {"", "cannot save the screen at that size"};
    for (int number = 1; number <= kLastNumber; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "zize-%03d.png", number);
        // For "." the bare name is kept, so the caller reports zize-001.png and not
        // ./zize-001.png.
        const std::string path = directory == "." ? std::string(name) : directory + "/" + name;
        FileHandle file = 0;
        std::string reason;
        const Creation created = create_new_file(path, file, reason);
        // Only a taken name leads to the next number; any other failure ends the search with its
        // reason.
        if (created == Creation::name_taken) continue;
        if (created == Creation::failed) return {"", failure(path, reason)};
        if (write_picture_file(file, page, width, height, reason)) return {path, ""};
        // The file was created by this call, so removing it cannot delete an earlier picture.
        remove_file(path);
        return {"", failure(path, reason)};
    }
    return {"", "cannot save the screen: every name from zize-001.png to zize-999.png is taken"};
}

} // namespace platform
