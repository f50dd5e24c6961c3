// SPDX-License-Identifier: GPL-2.0-or-later
/* Loaded into zize with LD_PRELOAD: every SDL_RenderPresent is passed on to SDL and then noted,
 * as one line of CLOCK_MONOTONIC seconds, in the file named by ZIZE_PRESENT_LOG. Each line is
 * written at once, so the log can be read while the program runs. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Renderer SDL_Renderer;

static void (*real_present)(SDL_Renderer*);
static int log_fd = -1;

void SDL_RenderPresent(SDL_Renderer* renderer) {
    if (real_present == NULL) {
        real_present = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
        const char* path = getenv("ZIZE_PRESENT_LOG");
        if (path != NULL) log_fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    }
    real_present(renderer);
    if (log_fd < 0) return;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[40];
    const int n = snprintf(line, sizeof line, "%lld.%09ld\n", (long long)now.tv_sec, now.tv_nsec);
    if (n > 0) (void)write(log_fd, line, (size_t)n);
}
