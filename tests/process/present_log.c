// SPDX-License-Identifier: GPL-2.0-or-later
/* Loaded into zize with LD_PRELOAD: every frame put on screen, by SDL_RenderPresent or by an update
 * of the window's framebuffer (SDL_UpdateWindowSurface, SDL_UpdateWindowSurfaceRects), is passed on
 * to SDL and then noted, as one line of CLOCK_MONOTONIC seconds, in the file named by
 * ZIZE_PRESENT_LOG. Each line is written at once, so the log can be read while the program runs. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Renderer SDL_Renderer;
typedef struct SDL_Window SDL_Window;
typedef struct SDL_Rect SDL_Rect;

static int log_fd = -2;

static void* real(const char* name) {
    if (log_fd == -2) {
        const char* path = getenv("ZIZE_PRESENT_LOG");
        log_fd = path != NULL ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }
    return dlsym(RTLD_NEXT, name);
}

static void note(void) {
    if (log_fd < 0) return;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[40];
    const int n = snprintf(line, sizeof line, "%lld.%09ld\n", (long long)now.tv_sec, now.tv_nsec);
    if (n > 0) (void)write(log_fd, line, (size_t)n);
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static void (*present)(SDL_Renderer*);
    if (present == NULL) present = (void (*)(SDL_Renderer*))real("SDL_RenderPresent");
    present(renderer);
    note();
}

int SDL_UpdateWindowSurface(SDL_Window* window) {
    static int (*update)(SDL_Window*);
    if (update == NULL) update = (int (*)(SDL_Window*))real("SDL_UpdateWindowSurface");
    const int result = update(window);
    note();
    return result;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    static int (*update)(SDL_Window*, const SDL_Rect*, int);
    if (update == NULL)
        update = (int (*)(SDL_Window*, const SDL_Rect*, int))real("SDL_UpdateWindowSurfaceRects");
    const int result = update(window, rects, count);
    note();
    return result;
}
