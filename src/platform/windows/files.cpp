// SPDX-License-Identifier: GPL-2.0-or-later
// New files, created exclusively and written in binary (a text-mode file would turn each byte 10
// into 13 10).
#include "files.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "present/png_image.h"

namespace platform {

namespace {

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

} // namespace

Creation create_new_file(const std::string& path, FileHandle& file, std::string& reason) {
    const int fd =
        _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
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
        _close(fd);
        reason = std::strerror(ENOMEM);
        return false;
    }
    bool written = write_all(fd, bytes);
    int error = errno;
    if (_close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) reason = std::strerror(error);
    return written;
}

void remove_file(const std::string& path) {
    _unlink(path.c_str());
}

} // namespace platform
