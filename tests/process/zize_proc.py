"""Runs the zize binary as a user does: in a pseudo-terminal, or with pipes, and reads what it writes."""
import os
import pty
import re
import select
import signal
import subprocess
import time

from terminfo_support import clear_for

BIN = os.environ.get("ZIZE_BIN", "build/release/zize")

TITLE = (b"\n\t\t\t         R U V A\n"
         b"\t\t\tVersion 7.4.0100  July 13,1996\n\n\n"
         b"Syntax: Zize [options]\n"
         b"Press any key to enter the program. F1 for help within the program.")
# What clears the terminal the tests run in, by its terminfo entry.
CLEAR = clear_for(os.environ.get("TERM"))
FAILURE = b"\r\nBGI Error: Graphics not initialized (use 'initgraph')\r\n\r\n"


def on_terminal(data):
    """What a terminal passes on of `data`: it sends every line feed as CR LF."""
    return data.replace(b"\n", b"\r\n")


def no_display_env(**extra):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    env.update(extra)
    return env


class PtyRun:
    """The program in a pseudo-terminal: its standard input, output and error are the terminal."""

    def __init__(self, args=(), env=None):
        self.master, slave = pty.openpty()
        self.proc = subprocess.Popen([BIN, *args], stdin=slave, stdout=slave, stderr=slave, env=env,
                                     start_new_session=True, pass_fds=())
        os.close(slave)
        self.output = b""
        self.status = None

    def send(self, data):
        os.write(self.master, data)

    def read_for(self, seconds):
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

    def read_until(self, data, seconds=10):
        end = time.monotonic() + seconds
        while data not in self.output and time.monotonic() < end:
            self.read_for(0.05)
        return data in self.output

    def wait(self, seconds=10):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            self.read_for(0.05)
            code = self.proc.poll()
            if code is not None:
                self.read_for(0.1)
                self.status = code
                return code
        return None

    def close(self):
        if self.proc.poll() is None:
            os.killpg(self.proc.pid, signal.SIGKILL)
            self.proc.wait()
        os.close(self.master)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class TmuxPane:
    """A shell in a pane of a private tmux server, 100 x 30, for running zize as a user does."""

    def __init__(self, env=None, width=100, height=30):
        self.socket = f"zize-test-{os.getpid()}-{time.monotonic_ns()}"
        self.env = env
        self.width, self.height = width, height

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.socket, *args], capture_output=True, text=True,
                              env=self.env).stdout

    def __enter__(self):
        subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", "new-session", "-d", "-x", str(self.width),
                        "-y", str(self.height), "sh"], check=True, env=self.env)
        self.tmux("set-option", "-g", "status", "off")
        return self

    def __exit__(self, *exc):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)

    def type(self, text):
        """Types `text` literally, as keys."""
        # tmux takes an argument ending in a semicolon as the end of its command, unless escaped.
        self.tmux("send-keys", "-l", text[:-1] + "\\;" if text.endswith(";") else text)

    def keys(self, *names):
        """Presses tmux-named keys (Enter, F1, Escape, C-c, ...)."""
        self.tmux("send-keys", *names)

    def screen(self):
        return self.tmux("capture-pane", "-p").split("\n")[: self.height]

    def cursor(self):
        x, y = self.tmux("display-message", "-p", "#{cursor_x},#{cursor_y}").strip().split(",")
        return int(x), int(y)

    def wait_for(self, predicate, seconds=10):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if predicate(self.screen()):
                return True
            time.sleep(0.05)
        return False

    def run(self, command):
        """Starts `command` at the shell prompt; afterwards the shell prints 'status=N'."""
        self.type(f"clear; {command}; echo status=$?")
        self.keys("Enter")

    def status(self, seconds=10):
        """The exit status printed after the command ends, or None when it does not end in time."""
        found = []

        def ended(lines):
            for line in lines:
                # A number: the command line itself ("echo status=$?") stays on screen until it runs.
                printed = re.search(r"status=(\d+)", line)
                if printed:
                    found.append(int(printed.group(1)))
                    return True
            return False

        return found[0] if self.wait_for(ended, seconds) else None
