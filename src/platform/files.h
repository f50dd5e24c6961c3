// SPDX-License-Identifier: GPL-2.0-or-later
// What the system gives of files: three calls that make a new one, replacing none. Each system
// has a folder that implements them (posix/, windows/, web/); present/screenshot.cpp names the files.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/page.h"

namespace platform {

// A file being made, as the system knows it.
using FileHandle = std::intptr_t;

enum class Creation { created, name_taken, failed };

// Creates the file at `path` for writing, only where no file has that name yet; `reason` says
// why it failed.
Creation create_new_file(const std::string& path, FileHandle& file, std::string& reason);

// Writes the page into the file as a PNG picture of width x height pixels (see encode_png) and
// closes it; false, with the reason, when it could not be written whole.
bool write_picture_file(FileHandle file, const Page& page, int width, int height, std::string& reason);

// Removes the file at `path`: one that could not be written whole.
void remove_file(const std::string& path);

} // namespace platform
