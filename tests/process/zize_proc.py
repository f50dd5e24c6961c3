"""The zize binary run as a user runs it, in a pseudo-terminal, and what it writes there."""
import functools
import os
import re
import select
import signal
import subprocess
import sys
import time
from pathlib import Path

BIN = os.path.abspath(os.environ.get("ZIZE_BIN", "build/release/zize"))
SOURCE = Path(os.environ.get("ZIZE_SOURCE", Path(__file__).resolve().parents[2]))

# The title screen's bytes, and its lines as a terminal shows them (tabs stop every 8 columns).
TITLE = (b"\n\t\t\t         R U V A\n"
         b"\t\t\tVersion 7.4.0100  July 13,1996\n\n\n"
         b"Syntax: Zize [options]\n"
         b"Press any key to enter the program. F1 for help within the program.")
TITLE_LINES = [line.expandtabs(8) for line in TITLE.decode().split("\n")]
PROMPT = TITLE_LINES[-1]
F1 = [0, 59]  # the key codes of F1
# The sequence the program clears the text screen with where the terminal has no terminfo entry.
ANSI_CLEAR = b"\x1b[H\x1b[2J"
FAILURE = b"\r\nBGI Error: Graphics not initialized (use 'initgraph')\r\n\r\n"
FAILURE_LINE = FAILURE.decode().strip()


@functools.cache
def clear_for(term):
    """What the program clears a terminal of type `term` with: its terminfo entry's clear capability
    (nothing where the entry has none, as for "dumb"), or the ANSI sequence where there is no entry."""
    if not term:
        return ANSI_CLEAR
    # Looked up in a child: curses sets up one terminal per process. Padding, as tputs writes it
    # with no speed, is nothing.
    done = subprocess.run([sys.executable, "-c", "import curses, sys; curses.setupterm(sys.argv[1], 1); "
                           "sys.stdout.buffer.write(curses.tigetstr('clear') or b'')", term],
                          capture_output=True, stdin=subprocess.DEVNULL)
    return re.sub(rb"\$<[0-9.*/]*>", b"", done.stdout) if done.returncode == 0 else ANSI_CLEAR


# What clears the terminal the tests run in (the TERM they pass on to the program).
CLEAR = clear_for(os.environ.get("TERM"))


def on_terminal(data):
    """What a terminal passes on of `data`: it sends every line feed as CR LF."""
    return data.replace(b"\n", b"\r\n")


def title_shown(lines):
    """Whether the screen's lines begin with the title screen."""
    return lines[:len(TITLE_LINES)] == TITLE_LINES


def no_display_env(**extra):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    env.update(extra)
    return env


def wait_until(condition, seconds=15, step=0.05):
    """Polls `condition` until it gives a true value (returned) or `seconds` pass (None)."""
    end = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= end:
            return None
        time.sleep(step)


class PtyRun:
    """zize in a pseudo-terminal of its own, in a session of its own. Its standard input, output and
    error are the terminal unless `stdin`, `stdout` or `stderr` say otherwise (a file object, a
    descriptor, subprocess.DEVNULL or subprocess.PIPE).

    `controlling`: the terminal is the program's controlling terminal, so that typed Ctrl-C and a
    hang-up act on it as they do for a user. `redirect` is a redirection for a shell to apply before
    zize starts, such as "<&-"; with `delay` that shell waits so many seconds first. `wrapper` is a
    command that zize's command line follows (such as setpriv), `cwd` where it starts.

    `clear` is what the program clears this terminal with, by the TERM it is given."""

    def __init__(self, args=(), env=None, cwd=None, wrapper=(), stdin=None, stdout=None, stderr=None,
                 controlling=False, redirect="", delay=0):
        self.master, slave = os.openpty()
        self.terminal = os.ttyname(slave)
        self.before = self.settings()
        self.clear = clear_for((os.environ if env is None else env).get("TERM"))
        terminal = self.terminal

        def take_terminal():
            # A session leader without a terminal gets the first one it opens.
            os.close(os.open(terminal, os.O_RDWR))

        def pick(given):
            return slave if given is None else given

        command = [*wrapper, BIN, *args]
        if redirect or delay:
            command = [*wrapper, "sh", "-c", f'sleep {delay}; exec "$0" "$@" {redirect}', BIN, *args]
        self.proc = subprocess.Popen(command, stdin=pick(stdin), stdout=pick(stdout), stderr=pick(stderr),
                                     env=env, cwd=cwd, start_new_session=True,
                                     preexec_fn=take_terminal if controlling else None)
        os.close(slave)
        self.output = b""
        self.status = None

    def send(self, data):
        os.write(self.master, data)

    def read_for(self, seconds):
        """Adds what the program writes within `seconds` to self.output (less when the terminal closes)."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            ready, _, _ = select.select([self.master], [], [], max(0.0, end - time.monotonic()))
            if not ready:
                break
            try:
                chunk = os.read(self.master, 4096)
            except OSError:
                break
            if not chunk:
                break
            self.output += chunk
        return self.output

    def read_until(self, data, seconds=10, start=0):
        """Whether `data` is in the output (from its byte `start` on) within `seconds`."""
        return wait_until(lambda: data in self.read_for(0.05)[start:], seconds, step=0) is not None

    def wait(self, seconds=10):
        """The exit status, reading the terminal meanwhile (None when still running after `seconds`)."""
        def ended():
            self.read_for(0.05)
            return self.proc.poll() is not None

        if not wait_until(ended, seconds, step=0):
            return None
        self.read_for(0.1)
        self.status = self.proc.returncode
        return self.status

    def wait_for_end(self, seconds=10):
        """The exit status, without reading the terminal (None when still running after `seconds`)."""
        try:
            self.status = self.proc.wait(seconds)
        except subprocess.TimeoutExpired:
            return None
        return self.status

    def settings(self):
        """The terminal's settings, as `stty -g` writes them."""
        fd = os.open(self.terminal, os.O_RDWR | os.O_NOCTTY)
        try:
            return subprocess.run(["stty", "-g"], stdin=fd, capture_output=True, text=True, check=True).stdout
        finally:
            os.close(fd)

    def settings_restored(self):
        return self.settings() == self.before

    def hang_up(self):
        """Closes the terminal, as when its window is closed; its settings are gone with it."""
        os.close(self.master)
        self.master = None

    def open_window(self, x, seconds=15):
        """Passes the title screen with two key codes; the id of the window that opens on `x`."""
        if not self.read_until(TITLE.split(b"\n")[-1]):
            raise AssertionError(f"no title screen: {self.output!r}")
        self.send(b"ab")
        window = x.find_window("Zize", seconds=seconds)
        if window is None:
            raise AssertionError(f"no window titled Zize: {self.output!r}")
        return window

    def close(self):
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGKILL)
            self.proc.wait()
        if self.master is not None:
            os.close(self.master)
            self.master = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
