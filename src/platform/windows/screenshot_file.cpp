// SPDX-License-Identifier: GPL-2.0-or-later
// Saving the visual page as a file: zize-NNN.png in a directory, created exclusively and written
// in binary (a text-mode file would turn each byte 10 into 13 10).
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files.h"
#include "present/png_image.h"

namespace platform {

namespace {

constexpr int kLastNumber = 999;

// Writes all of `bytes`; false with errno set when the file takes no more.
bool write_all(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const int wrote = _write(fd, bytes.data() + done, static_cast<unsigned>(bytes.size() - done));
        if (wrote <= 0) {
            if (wrote == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

std::string failure(const std::string& name, int error) {
    return "cannot save the screen as " + name + ": " + std::strerror(error);
}

} // namespace

Saved save_screenshot(const Page& page, const std::string& directory, int width, int height) {
    const std::vector<std::uint8_t> bytes = encode_png(page, width, height);
    for (int number = 1; number <= kLastNumber; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "zize-%03d.png", number);
        const std::string path = directory == "." ? std::string(name) : directory + "\\" + name;
        const int fd = _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                             _S_IREAD | _S_IWRITE);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return {"", failure(path, errno)};
        if (bytes.empty()) {
            _close(fd);
            _unlink(path.c_str());
            return {"", failure(path, ENOMEM)};
        }
        bool written = write_all(fd, bytes);
        int error = errno;
        if (_close(fd) != 0 && written) {
            written = false;
            error = errno;
        }
        if (written) return {path, ""};
        _unlink(path.c_str());
        return {"", failure(path, error)};
    }
    return {"", "cannot save the screen: every name from zize-001.png to zize-999.png is taken"};
}

} // namespace platform
