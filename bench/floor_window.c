// SPDX-License-Identifier: GPL-2.0-or-later
/* The least a frame of the page can cost on an X server: plain Xlib, one XShm image of the window's
 * size, every window byte written and put once per key. The floor of bench/measure_process.py.
 *
 *     floor_window WIDTH HEIGHT
 *
 * It waits for one byte on standard input (as zize waits for its title keys), then connects, opens
 * a WIDTH x HEIGHT window titled "Floor" and shows one of two pages of colour bands (those of
 * bench/minimal_window.cpp) enlarged by the nearest pixel into the window's 4:3 rectangle, black
 * around it. Each key typed into the window shows the other page: every window row is copied from
 * the enlarged row of the page it shows, then the image is put. ESC or closing the window ends it. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/keysym.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

enum { kPageWidth = 640, kPageHeight = 350 };

static const uint32_t kPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

static uint8_t page_pixel(int n, int x, int y) {
    return (uint8_t)(1 + (x / 40 + y / 25 + n) % 15);
}

int main(int argc, char* argv[]) {
    if (argc < 3) return 2;
    const int width = atoi(argv[1]);
    const int height = atoi(argv[2]);
    if (width <= 0 || height <= 0) return 2;
    char byte = 0;
    if (read(STDIN_FILENO, &byte, 1) != 1) return 1;

    Display* display = XOpenDisplay(NULL);
    if (display == NULL || !XShmQueryExtension(display)) return 1;
    const int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, (unsigned)width,
                                        (unsigned)height, 0, 0, 0);
    XStoreName(display, window, "Floor");
    Atom close = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &close, 1);
    XSelectInput(display, window, ExposureMask | KeyPressMask);
    XShmSegmentInfo shm;
    XImage* image = XShmCreateImage(display, DefaultVisual(display, screen), 24, ZPixmap, NULL, &shm,
                                    (unsigned)width, (unsigned)height);
    if (image == NULL) return 1;
    shm.shmid = shmget(IPC_PRIVATE, (size_t)image->bytes_per_line * (size_t)height, IPC_CREAT | 0600);
    shm.shmaddr = image->data = shmat(shm.shmid, NULL, 0);
    shm.readOnly = False;
    XShmAttach(display, &shm);
    shmctl(shm.shmid, IPC_RMID, NULL);
    GC gc = XCreateGC(display, window, 0, NULL);

    /* The 4:3 rectangle, and each page's rows enlarged across it, black at both sides. */
    int box_w = width, box_h = width * 3 / 4;
    if (box_h > height) box_w = height * 4 / 3, box_h = height;
    const int box_x = (width - box_w) / 2, box_y = (height - box_h) / 2;
    const size_t line = (size_t)image->bytes_per_line;
    uint8_t* rows = calloc(2 * kPageHeight, line);
    if (rows == NULL) return 1;
    for (int n = 0; n < 2; ++n)
        for (int y = 0; y < kPageHeight; ++y) {
            uint32_t* out = (uint32_t*)(rows + (size_t)(n * kPageHeight + y) * line);
            for (int i = 0; i < box_w; ++i)
                out[box_x + i] = kPalette[page_pixel(n, (2 * i + 1) * kPageWidth / (2 * box_w), y)];
        }

    int frame = 0;
    XMapWindow(display, window);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && (Atom)event.xclient.data.l[0] == close) break;
        if (event.type == KeyPress) {
            if (XLookupKeysym(&event.xkey, 0) == XK_Escape) break;
            ++frame;
        } else if (event.type != Expose || event.xexpose.count != 0) {
            continue;
        }
        for (int y = 0; y < height; ++y) {
            uint8_t* out = (uint8_t*)image->data + (size_t)y * line;
            if (y < box_y || y >= box_y + box_h) {
                memset(out, 0, line);
            } else {
                const int page_row = (2 * (y - box_y) + 1) * kPageHeight / (2 * box_h);
                memcpy(out, rows + (size_t)((frame & 1) * kPageHeight + page_row) * line, line);
            }
        }
        XShmPutImage(display, window, gc, image, 0, 0, 0, 0, (unsigned)width, (unsigned)height, False);
        XSync(display, False);
    }
    XShmDetach(display, &shm);
    shmdt(shm.shmaddr);
    image->data = NULL;
    XDestroyImage(image);
    free(rows);
    XCloseDisplay(display);
    return 0;
}
