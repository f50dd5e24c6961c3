// SPDX-License-Identifier: GPL-2.0-or-later
/* The least a program can do to show zize's title: built static by measure_process.py, it writes
 * its one argument (the bytes zize writes up to its title's prompt) to standard output in one
 * write, then waits for a byte on standard input, as zize waits for its first key.
 *
 *     title_text BYTES */
#include <string.h>
#include <unistd.h>

int main(int argc, char* argv[]) {
    if (argc < 2) return 2;
    const size_t length = strlen(argv[1]);
    if (write(STDOUT_FILENO, argv[1], length) != (ssize_t)length) return 1;
    char byte = 0;
    return read(STDIN_FILENO, &byte, 1) == 1 ? 0 : 1;
}
