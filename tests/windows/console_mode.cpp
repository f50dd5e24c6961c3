// SPDX-License-Identifier: GPL-2.0-or-later
// Writes the console input's mode, as GetConsoleMode gives it, in hexadecimal to the file named:
// what the program left the console in, for the tests under wine.
#include <windows.h>

#include <cstdio>

int main(int argc, char* argv[]) {
    DWORD mode = 0;
    if (argc != 2 || !GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode)) return 1;
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) return 1;
    std::fprintf(out, "%lx\n", static_cast<unsigned long>(mode));
    return std::fclose(out) == 0 ? 0 : 1;
}
