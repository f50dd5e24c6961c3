// SPDX-License-Identifier: GPL-2.0-or-later
// New files, created exclusively.
#include "files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "posix/write_all.h"
#include "present/png_image.h"

namespace platform {

// Creates a file that must not exist yet, then fills it with an encoded picture. create_new_file
// hands out an open descriptor only with Creation::created, and write_picture_file closes it on
// every path, so the caller must not use it afterwards. A failed write leaves the file in place
// for remove_file to unlink.
Creation create_new_file(const std::string& path, FileHandle& file, std::string& reason) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) return Creation::name_taken;
    if (fd < 0) {
        reason = std::strerror(errno);
        return Creation::failed;
    }
    file = fd;
    return Creation::created;
}

bool write_picture_file(FileHandle file, const Page& page, int width, int height, std::string& reason) {
    const int fd = static_cast<int>(file);
    const std::vector<std::uint8_t> bytes = encode_png(page, width, height);
    if (bytes.empty()) {
        ::close(fd);
        reason = std::strerror(ENOMEM);
        return false;
    }
    bool written = write_all(fd, bytes.data(), bytes.size());
    // Saved before close, which may overwrite errno.
    int error = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) reason = std::strerror(error);
    return written;
}

void remove_file(const std::string& path) {
    ::unlink(path.c_str());
}

} // namespace platform
