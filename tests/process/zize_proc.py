# SPDX-License-Identifier: GPL-2.0-or-later
"""The zize binary run as a user runs it, in a pseudo-terminal, and what it writes there."""
import atexit
import fcntl
import functools
import itertools
import os
import re
import resource
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest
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
# What the program writes, without a line break, when its first argument is an option.
REFUSED = b"An invalid option was selected..."
# The command lines tried: the arguments, and whether the program refuses them (status 2) rather
# than showing the title. Only the first argument is looked at, and only at its first character.
ARGUMENTS = [
    (["-x"], True), (["-"], True), (["-", "map"], True), (["-X", "map"], True), (["--help"], True),
    ([b"-\xff\xfe"], True), (["-" + "x" * 100000], True), (["-x"] + ["map"] * 10000, True),
    ([], False), (["map"], False), (["map", "-x"], False), ([""], False), (["x" * 100000], False),
    ([b"\xff\xfe"], False), (["map"] + ["-x"] * 10000, False),
]


def typed_arguments():
    """The rows of ARGUMENTS a person would type at a shell prompt: a few short words."""
    return [(" ".join(args), refused) for args, refused in ARGUMENTS
            if 0 < len(args) <= 2 and all(isinstance(a, str) and 0 < len(a) <= 6 for a in args)]


# The first of the user ids a program held to a limit on processes runs as (PtyRun's `limits`), and
# each run's own: a user of no other process, as the limit counts the user's processes.
NPROC_USERS = 1_000_000
_nproc_runs = itertools.count()


def nproc_user():
    return NPROC_USERS + (os.getpid() % 100_000) * 1_000 + next(_nproc_runs) % 1_000


@functools.cache
def readable_copy(path):
    """A copy of file `path` that any user can read, removed when the tests end."""
    handle, copy = tempfile.mkstemp(prefix="zize-readable-", suffix=os.path.basename(path))
    os.close(handle)
    shutil.copyfile(path, copy)
    os.chmod(copy, 0o644)
    atexit.register(os.remove, copy)
    return copy


def as_user(user, env=None):
    """The wrapper and the environment that run the program as `user` (the tests running as root).
    The checkout may be in a directory only root can enter (/root): setpriv keeps root's capabilities
    until it starts the program, so the program is found all the same, but the sanitizers' suppression
    files it reads as that user are given to it as copies anyone can read."""
    env = dict(os.environ if env is None else env)
    for name in ("LSAN_OPTIONS", "TSAN_OPTIONS"):
        if name in env:
            env[name] = ":".join("suppressions=" + readable_copy(option.partition("=")[2])
                                 if option.startswith("suppressions=") else option
                                 for option in env[name].split(":"))
    return ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups", "--"], env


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


def built_with(library):
    """Whether the binary under test is linked with `library` (a sanitizer's run-time, as b"libtsan")."""
    return library in binary_bytes()


@functools.cache
def binary_bytes():
    with open(BIN, "rb") as f:
        return f.read()


def built_with_thread_sanitizer():
    """Whether the binary under test is built with ThreadSanitizer, under which it runs many times
    slower."""
    return built_with(b"libtsan")


def sanitizers_within(limits, env):
    """The limits and the environment for a program held to `limits` (see PtyRun), so that a sanitizer
    build runs within them as the program does: ThreadSanitizer's own thread is one more process, and
    LeakSanitizer, which at exit stops the program's threads from a thread of its own, checks nothing."""
    if built_with_thread_sanitizer():
        limits = [(which, value + 1 if which == resource.RLIMIT_NPROC else value) for which, value in limits]
    env = dict(os.environ if env is None else env)
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "detect_leaks=0"]))
    return limits, env


# What clears the terminal the tests run in (the TERM they pass on to the program).
CLEAR = clear_for(os.environ.get("TERM"))


def terminal_attributes(path):
    """The settings of the terminal `path` exactly: [iflag, oflag, cflag, lflag, ispeed, ospeed, cc]."""
    fd = os.open(path, os.O_RDWR | os.O_NOCTTY)
    try:
        return termios.tcgetattr(fd)
    finally:
        os.close(fd)


def descriptor_targets(pid):
    """What standard input, output and error of process `pid` are (readlink of /proc/PID/fd/N)."""
    targets = []
    for fd in range(3):
        try:
            targets.append(os.readlink(f"/proc/{pid}/fd/{fd}"))
        except OSError:
            targets.append(None)
    return targets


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


def process_state(pid):
    """The state of process `pid` as ps shows it (R, S, T for stopped, ...), None once it has gone."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0]
    except FileNotFoundError:
        return None


class PtyRun:
    """zize in a pseudo-terminal of its own, in a session of its own. Its standard input, output and
    error are the terminal unless `stdin`, `stdout` or `stderr` say otherwise (a file object, a
    descriptor, subprocess.DEVNULL or subprocess.PIPE).

    `controlling`: the terminal is the program's controlling terminal, so that typed Ctrl-C and a
    hang-up act on it as they do for a user. `redirect` is a redirection for a shell to apply before
    zize starts, such as "<&-"; with `delay` that shell waits so many seconds first, and `setup` is
    shell commands it runs before that (such as "ulimit -f 1;"). `wrapper` is a command that zize's
    command line follows (such as setpriv), `cwd` where it starts. `size` is the terminal's size as
    resize() takes it, set before the program starts; `program` another program than zize to run.

    `limits` are resource limits set on the program, as (resource.RLIMIT_..., value), what a sanitizer
    needs of them added (sanitizers_within); root is held to no limit on processes, so with
    RLIMIT_NPROC among them the program runs as a user of its own (one per run, with no other
    process) when the tests run as root.

    `clear` is what the program clears this terminal with, by the TERM it is given. The terminal's
    settings are kept as `stty -g` writes them (`before`) and exactly as tcgetattr gives them
    (`attributes_before`); settings_restored() compares both."""

    def __init__(self, args=(), env=None, cwd=None, wrapper=(), stdin=None, stdout=None, stderr=None,
                 controlling=False, redirect="", delay=0, setup="", size=None, program=None, limits=()):
        if limits:
            limits, env = sanitizers_within(limits, env)
        self.master, slave = os.openpty()
        self.terminal = os.ttyname(slave)
        if size:
            self.resize(*size)
        self.before = self.settings()
        self.attributes_before = self.attributes()
        self.clear = clear_for((os.environ if env is None else env).get("TERM"))
        terminal = self.terminal

        def in_child():
            # A session leader without a terminal gets the first one it opens.
            if controlling:
                os.close(os.open(terminal, os.O_RDWR))
            for which, value in limits:
                resource.setrlimit(which, (value, value))

        def pick(given):
            return slave if given is None else given

        if os.geteuid() == 0 and any(which == resource.RLIMIT_NPROC for which, _ in limits):
            user_wrapper, env = as_user(nproc_user(), env)
            wrapper = [*user_wrapper, *wrapper]
        program = program or BIN
        command = [*wrapper, program, *args]
        if redirect or delay or setup:
            command = [*wrapper, "sh", "-c", f'{setup} sleep {delay}; exec "$0" "$@" {redirect}', program, *args]
        self.proc = subprocess.Popen(command, stdin=pick(stdin), stdout=pick(stdout), stderr=pick(stderr),
                                     env=env, cwd=cwd, start_new_session=True,
                                     preexec_fn=in_child if controlling or limits else None)
        os.close(slave)
        self.output = b""
        self.status = None

    def send(self, data):
        os.write(self.master, data)

    def resize(self, rows, columns, width=0, height=0):
        """Sets the terminal's size in cells (and in pixels, when given), as a terminal window does."""
        fcntl.ioctl(self.master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, width, height))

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

    def attributes(self):
        """The terminal's settings exactly, as tcgetattr gives them."""
        return terminal_attributes(self.terminal)

    def settings_restored(self):
        return self.settings() == self.before and self.attributes() == self.attributes_before

    def hang_up(self):
        """Closes the terminal, as when its window is closed; its settings are gone with it."""
        os.close(self.master)
        self.master = None

    def open_window(self, x, seconds=15):
        """Passes the title screen with two key codes; the id of the window that this program opens on
        `x`: another program's, which a server whose display number was another's may hold, is never
        taken for it."""
        if not self.read_until(TITLE.split(b"\n")[-1]):
            raise AssertionError(f"no title screen: {self.output!r}")
        self.send(b"ab")
        window = x.window_of(self.proc.pid, seconds=seconds)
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


class JobShell:
    """zize as the foreground job of a job-control shell: a session leader on a pseudo-terminal that
    puts zize in a process group of its own, gives it the terminal, takes the terminal back when zize
    stops and gives it back on `resume`, as dash -m or a desktop terminal's shell does. The signals
    in `ignore` are set to be ignored before zize starts (`trap '' HUP ...` in a shell). Unlike
    PtyRun's, this parent stays between zize and the terminal, and repairs nothing after it."""

    def __init__(self, env=None, ignore=(), args=()):
        self.master, slave = os.openpty()
        self.terminal = os.ttyname(slave)
        self.before = terminal_attributes(self.terminal)
        events_read, events_write = os.pipe()
        orders_read, orders_write = os.pipe()
        pid = os.fork()
        if pid == 0:  # the shell
            try:
                os.close(self.master)
                os.close(events_read)
                os.close(orders_write)
                self._shell(slave, events_write, orders_read, env, ignore, args)
            finally:
                os._exit(0)
        os.close(slave)
        os.close(events_write)
        os.close(orders_read)
        self.shell_pid, self.events, self.orders = pid, events_read, orders_write
        self.output = b""
        self.zize_pid = int(self.event(10).split()[1])

    @staticmethod
    def _shell(slave, events, orders, env, ignore, args):
        os.setsid()
        os.close(os.open(os.ttyname(slave), os.O_RDWR))  # the session's controlling terminal
        signal.signal(signal.SIGTTOU, signal.SIG_IGN)
        pid = os.fork()
        if pid == 0:
            os.setpgid(0, 0)
            os.tcsetpgrp(slave, os.getpid())
            signal.signal(signal.SIGTTOU, signal.SIG_DFL)
            for sig in ignore:
                signal.signal(sig, signal.SIG_IGN)
            for fd in (0, 1, 2):
                os.dup2(slave, fd)
            os.execve(BIN, [BIN, *args], env if env is not None else os.environ)
        os.setpgid(pid, pid)
        os.write(events, f"started {pid}\n".encode())
        while True:
            _, status = os.waitpid(pid, os.WUNTRACED)
            if os.WIFSTOPPED(status):
                os.tcsetpgrp(slave, os.getpgrp())
                os.write(events, f"stopped {os.WSTOPSIG(status)}\n".encode())
                if os.read(orders, 16) != b"fg\n":
                    os.killpg(pid, signal.SIGKILL)
                    return
                os.tcsetpgrp(slave, pid)
                os.killpg(pid, signal.SIGCONT)
                continue
            code = os.waitstatus_to_exitcode(status)
            os.write(events, f"ended {code}\n".encode())
            return

    def attributes(self):
        return terminal_attributes(self.terminal)

    def send(self, data):
        os.write(self.master, data)

    def drain(self, seconds=0.0):
        """Reads what zize wrote, for up to `seconds`."""
        end = time.monotonic() + seconds
        while True:
            ready, _, _ = select.select([self.master], [], [], max(0.0, end - time.monotonic()))
            if not ready:
                return self.output
            try:
                chunk = os.read(self.master, 4096)
            except OSError:
                return self.output
            if not chunk:
                return self.output
            self.output += chunk

    def read_until(self, data, seconds=10):
        end = time.monotonic() + seconds
        while data not in self.output and time.monotonic() < end:
            self.drain(0.05)
        return data in self.output

    def event(self, seconds=10):
        """The shell's next report ("stopped SIG", "ended STATUS"), or None."""
        line = b""
        end = time.monotonic() + seconds
        while not line.endswith(b"\n") and time.monotonic() < end:
            self.drain(0)
            ready, _, _ = select.select([self.events], [], [], 0.05)
            if ready:
                chunk = os.read(self.events, 1)
                if not chunk:
                    break
                line += chunk
        return line.decode().strip() or None

    def resume(self):
        os.write(self.orders, b"fg\n")

    def close(self):
        try:
            os.kill(self.zize_pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        try:
            os.write(self.orders, b"no\n")
        except BrokenPipeError:
            pass  # the shell has ended with zize
        os.waitpid(self.shell_pid, 0)
        for fd in (self.master, self.events, self.orders):
            os.close(fd)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class InstalledTestCase(unittest.TestCase):
    """The build installed with `cmake --install` under a prefix of the class's own, removed after it."""

    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="zize-prefix-")
        build = os.path.dirname(os.path.abspath(BIN))
        done = subprocess.run(["cmake", "--install", build, "--prefix", cls.prefix], capture_output=True, text=True)
        if done.returncode != 0:
            raise AssertionError(f"cmake --install failed: {done.stdout}{done.stderr}")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix, True)

    def path(self, *parts):
        return os.path.join(self.prefix, *parts)
