// SPDX-License-Identifier: GPL-2.0-or-later
// New files, created exclusively; written as they are, byte for byte, as Windows' own file calls
// always write.
#include "files.h"

#include <windows.h>

#include <vector>

#include "present/png_image.h"

namespace platform {

namespace {

// The system's sentence for an error, without its closing full stop and line end.
std::string message_of(DWORD error) {
    char text[256] = {};
    // No arguments are passed, so placeholders such as %1 must stay in the text as they are. On
    // failure the length is 0, and the error's number stands in for the sentence.
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        error, 0, text, sizeof text, nullptr);
    std::string said(text, length);
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == '.'))
        said.pop_back();
    return said.empty() ? "error " + std::to_string(error) : said;
}

// WriteFile may take fewer bytes than it is offered, so each pass offers the rest from `done` on.
// On false the last error holds the reason.
bool write_all(HANDLE file, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD wrote = 0;
        if (!WriteFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &wrote, nullptr))
            return false;
        // A call that succeeds but writes nothing sets no error and would be repeated forever.
        if (wrote == 0) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        done += wrote;
    }
    return true;
}

} // namespace

// When created, the caller owns the open handle until write_picture_file closes it; a taken name
// leaves `reason` and `file` untouched.
Creation create_new_file(const std::string& path, FileHandle& file, std::string& reason) {
    const HANDLE created =
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return Creation::name_taken;
        reason = message_of(error);
        return Creation::failed;
    }
    file = reinterpret_cast<FileHandle>(created);
    return Creation::created;
}

// Closes `file` on success and on failure alike, so the handle is spent afterwards; a failed write
// leaves the file on disk.
bool write_picture_file(FileHandle file, const Page& page, int width, int height, std::string& reason) {
    const HANDLE handle = reinterpret_cast<HANDLE>(file);
    const std::vector<std::uint8_t> bytes = encode_png(page, width, height);
    bool written = !bytes.empty() && write_all(handle, bytes);
    // Read before CloseHandle, which may replace the last error; it counts only when `written` is
    // false.
    DWORD error = bytes.empty() ? ERROR_NOT_ENOUGH_MEMORY : GetLastError();
    if (!CloseHandle(handle) && written) {
        written = false;
        error = GetLastError();
    }
    if (!written) reason = message_of(error);
    return written;
}

void remove_file(const std::string& path) {
    DeleteFileA(path.c_str());
}

} // namespace platform
