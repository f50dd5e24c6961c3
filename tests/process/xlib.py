# SPDX-License-Identifier: GPL-2.0-or-later
"""The X library through ctypes, for what no command-line tool does: asking a window to close as a
window manager does, taking the whole keyboard as a window manager's switcher does, and the pointer's
shape on the screen."""
import ctypes
import ctypes.util
import functools

CLIENT_MESSAGE = 33
CURRENT_TIME = 0


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


class _CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong))]


@functools.cache
def _xfixes():
    xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes") or "libXfixes.so.3")
    xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(_CursorImage)
    xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    return xfixes


@functools.cache
def _x11():
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    display, window = ctypes.c_void_p, ctypes.c_ulong
    signatures = {
        "XOpenDisplay": (display, [ctypes.c_char_p]),
        "XCloseDisplay": (ctypes.c_int, [display]),
        "XSync": (ctypes.c_int, [display, ctypes.c_int]),
        "XInternAtom": (ctypes.c_ulong, [display, ctypes.c_char_p, ctypes.c_int]),
        "XSendEvent": (ctypes.c_int, [display, window, ctypes.c_int, ctypes.c_long, ctypes.POINTER(_XEvent)]),
        "XDefaultRootWindow": (window, [display]),
        "XGrabKeyboard": (ctypes.c_int, [display, window, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]),
        "XUngrabKeyboard": (ctypes.c_int, [display, ctypes.c_ulong]),
        "XFree": (ctypes.c_int, [ctypes.c_void_p]),
    }
    for name, (result, arguments) in signatures.items():
        function = getattr(x11, name)
        function.restype, function.argtypes = result, arguments
    return x11


class Connection:
    """A connection of its own to the X server `display` (":N"), as a second client."""

    def __init__(self, display):
        self.x = _x11()
        self.display = self.x.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError(f"cannot open display {display}")

    def sync(self):
        self.x.XSync(self.display, 0)

    def close(self):
        self.x.XCloseDisplay(self.display)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def request_close(self, window):
        """Asks the window to close as a window manager does when its close button is pressed: a
        WM_PROTOCOLS client message carrying WM_DELETE_WINDOW, sent to the window itself. (This
        xdotool has no windowclose; windowkill would cut the client's connection instead, and wmctrl -c
        needs a window manager, which the bare Xvfb has not.)"""
        event = _XEvent()
        event.xclient.type = CLIENT_MESSAGE
        event.xclient.window = int(window)
        event.xclient.message_type = self.x.XInternAtom(self.display, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = self.x.XInternAtom(self.display, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = CURRENT_TIME
        if not self.x.XSendEvent(self.display, int(window), 0, 0, ctypes.byref(event)):
            raise RuntimeError("XSendEvent failed")
        self.sync()

    def grab_keyboard(self):
        """Takes the whole keyboard, as a window manager's switcher does."""
        root = self.x.XDefaultRootWindow(self.display)
        status = self.x.XGrabKeyboard(self.display, root, 1, 1, 1, CURRENT_TIME)  # owner events, async both
        self.sync()
        if status != 0:
            raise RuntimeError(f"the keyboard could not be grabbed ({status})")

    def ungrab_keyboard(self):
        self.x.XUngrabKeyboard(self.display, CURRENT_TIME)
        self.sync()

    def cursor_shape(self):
        """The pointer's shape on the screen now: its size, hot spot and pixels."""
        image = _xfixes().XFixesGetCursorImage(self.display)
        if not image:
            raise RuntimeError("XFixesGetCursorImage failed")
        try:
            c = image.contents
            return c.width, c.height, c.xhot, c.yhot, tuple(c.pixels[:c.width * c.height])
        finally:
            self.x.XFree(image)
