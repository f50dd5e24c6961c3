// SPDX-License-Identifier: GPL-2.0-or-later
/* What a person sees of a window, timed from outside it: built and run by measure_process.py.
 *
 *   key_to_pixels first-frame NAME ROW
 *       Prints "ready", then waits for a window titled NAME to be mapped and for its row ROW to show
 *       a pixel that is not black; prints that moment as CLOCK_MONOTONIC seconds.
 *   key_to_pixels keys WINDOW ROW COUNT KEYSYM...
 *       Gives WINDOW the keyboard, then COUNT times: presses the next of the KEYSYMs with XTest and
 *       reads row ROW of the window with XShm until it differs from before the press; prints the
 *       microseconds from the press to the change (-1 when nothing changed within 2 s), releases
 *       the key and lets the window rest for 100 ms.
 *
 * A row is read whole with one XShmGetImage; reading one row keeps the X server's share of the
 * work small, and the server draws each request of the window whole, so a row changes when all of
 * the frame does. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <unistd.h>

static int failed;

static int note_error(Display* display, XErrorEvent* error) {
    (void)display;
    (void)error;
    failed = 1;
    return 0;
}

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

typedef struct {
    XImage* image;
    XShmSegmentInfo shm;
    int width;
} Row;

static void row_free(Display* display, Row* row) {
    if (row->image == NULL) return;
    XShmDetach(display, &row->shm);
    XDestroyImage(row->image);
    shmdt(row->shm.shmaddr);
    row->image = NULL;
}

static int row_make(Display* display, Window window, Row* row) {
    XWindowAttributes attributes;
    failed = 0;
    if (!XGetWindowAttributes(display, window, &attributes) || failed) return 0;
    row->width = attributes.width;
    row->image = XShmCreateImage(display, attributes.visual, (unsigned)attributes.depth, ZPixmap, NULL,
                                 &row->shm, (unsigned)attributes.width, 1);
    if (row->image == NULL) return 0;
    row->shm.shmid = shmget(IPC_PRIVATE, (size_t)row->image->bytes_per_line, IPC_CREAT | 0600);
    row->shm.shmaddr = row->image->data = shmat(row->shm.shmid, NULL, 0);
    row->shm.readOnly = False;
    XShmAttach(display, &row->shm);
    XSync(display, False);
    shmctl(row->shm.shmid, IPC_RMID, NULL);
    return 1;
}

/* Reads row `y` of `window` into row->image; 0 when the window cannot be read (yet). */
static int row_read(Display* display, Window window, Row* row, int y) {
    failed = 0;
    if (!XShmGetImage(display, window, row->image, 0, y, AllPlanes)) return 0;
    XSync(display, False);
    return !failed;
}

static int row_lit(const Row* row) {
    for (int x = 0; x < row->width; ++x)
        if ((XGetPixel(row->image, x, 0) & 0xFFFFFF) != 0) return 1;
    return 0;
}

static int named(Display* display, Window window, const char* name) {
    char* title = NULL;
    failed = 0;
    const int same = XFetchName(display, window, &title) && !failed && title && strcmp(title, name) == 0;
    if (title) XFree(title);
    return same;
}

static int first_frame(Display* display, const char* name, int y) {
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    printf("ready\n");
    fflush(stdout);
    Window window = 0;
    Row row = {0};
    for (;;) {
        if (window == 0 || XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && named(display, event.xmap.window, name)) {
                row_free(display, &row);
                window = row_make(display, event.xmap.window, &row) ? event.xmap.window : 0;
            }
            continue;
        }
        if (row_read(display, window, &row, y) && row_lit(&row)) {
            printf("%.6f\n", now());
            return 0;
        }
        usleep(200);
    }
}

static int keys(Display* display, Window window, int y, int count, char** names, int name_count) {
    Row row = {0};
    if (!row_make(display, window, &row)) return 1;
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    usleep(200000);
    unsigned char* before = malloc((size_t)row.image->bytes_per_line);
    for (int n = 0; n < count; ++n) {
        const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(names[n % name_count]));
        if (!row_read(display, window, &row, y)) return 1;
        memcpy(before, row.image->data, (size_t)row.image->bytes_per_line);
        const double pressed = now();
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XFlush(display);
        double changed = -1;
        while (now() - pressed < 2.0) {
            if (row_read(display, window, &row, y) &&
                memcmp(before, row.image->data, (size_t)row.image->bytes_per_line)) {
                changed = now();
                break;
            }
        }
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XSync(display, False);
        printf("%.0f\n", changed < 0 ? -1.0 : (changed - pressed) * 1e6);
        fflush(stdout);
        usleep(100000);
    }
    free(before);
    row_free(display, &row);
    return 0;
}

int main(int argc, char* argv[]) {
    Display* display = XOpenDisplay(NULL);
    if (display == NULL || !XShmQueryExtension(display)) return 1;
    XSetErrorHandler(note_error);
    if (argc == 4 && strcmp(argv[1], "first-frame") == 0) return first_frame(display, argv[2], atoi(argv[3]));
    if (argc >= 6 && strcmp(argv[1], "keys") == 0)
        return keys(display, (Window)strtoul(argv[2], NULL, 0), atoi(argv[3]), atoi(argv[4]), argv + 5,
                    argc - 5);
    fprintf(stderr, "usage: key_to_pixels first-frame NAME ROW | keys WINDOW ROW COUNT KEYSYM...\n");
    return 2;
}
