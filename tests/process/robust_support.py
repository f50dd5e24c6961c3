"""Support for the robustness tests: zize in a pseudo-terminal that is its controlling terminal (so
that typed Ctrl-C and hang-ups act on it as they do for a user), the terminal's settings as `stty -g`
gives them, and what the process costs: CPU time and memory, from /proc."""
import os
import subprocess
import time

import xsession
from zize_proc import BIN, PtyRun

TICKS = os.sysconf("SC_CLK_TCK")
PAGE_SIZE = os.sysconf("SC_PAGE_SIZE")


class TerminalRun(PtyRun):
    """zize with a pseudo-terminal as its controlling terminal. Its standard input, output and error
    are the terminal unless `stdin`, `stdout` or `stderr` say otherwise (a file object, a descriptor,
    subprocess.DEVNULL or subprocess.PIPE)."""

    def __init__(self, args=(), env=None, stdin=None, stdout=None, stderr=None, redirect="", delay=0, cwd=None,
                 setup=""):
        """`redirect` is a redirection for a shell to apply before zize starts, such as "<&-"; with
        `delay` that shell waits so many seconds before it starts zize, and `setup` is shell commands
        it runs first (such as "ulimit -f 1;"). zize starts in `cwd`."""
        self.master, slave = os.openpty()
        self.terminal = os.ttyname(slave)
        self.before = self.settings()
        terminal = self.terminal

        def take_terminal():
            # A session leader without a terminal gets the first one it opens.
            os.close(os.open(terminal, os.O_RDWR))

        pick = lambda given: slave if given is None else given  # noqa: E731
        command = [os.path.abspath(BIN), *args]
        if redirect or delay or setup:
            command = ["sh", "-c", f'{setup} sleep {delay}; exec "$0" "$@" {redirect}', *command]
        self.proc = subprocess.Popen(command, stdin=pick(stdin), stdout=pick(stdout), stderr=pick(stderr),
                                     env=env, cwd=cwd, start_new_session=True, preexec_fn=take_terminal)
        os.close(slave)
        self.output = b""
        self.status = None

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

    def wait_for_end(self, seconds=10):
        """The exit status, without reading the terminal (None when still running after `seconds`)."""
        try:
            self.status = self.proc.wait(seconds)
        except subprocess.TimeoutExpired:
            return None
        return self.status

    def close(self):
        if self.master is None:
            self.master = os.open(os.devnull, os.O_RDONLY)
        super().close()


def cpu_seconds(pid):
    """User and system time the process has used so far, all its threads together."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def memory_kb(pid):
    """The process's resident memory now and at its highest so far: (VmRSS, VmHWM) in kB."""
    values = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                values[key] = int(rest.split()[0])
    return values["VmRSS"], values["VmHWM"]


def under_address_sanitizer(pid):
    """Whether the process runs with AddressSanitizer, which holds freed memory back for a while."""
    with open(f"/proc/{pid}/maps") as f:
        return "libasan" in f.read()


def idle_cpu(pid, seconds=3.0):
    """The CPU time the process uses over `seconds` of waiting."""
    start = cpu_seconds(pid)
    time.sleep(seconds)
    return cpu_seconds(pid) - start


def window_gone(x, seconds=5):
    """Whether no window titled Zize is left on the X server of `x` (waiting up to `seconds`)."""
    end = time.monotonic() + seconds
    while True:
        found = subprocess.run(["xdotool", "search", "--name", "^Zize$"], env=x.env(), capture_output=True,
                               text=True).stdout.split()
        if not found:
            return True
        if time.monotonic() >= end:
            return False
        time.sleep(0.05)


def window_tools_missing():
    return xsession.missing_tools("Xvfb", "xdotool", "xwd", "xdpyinfo", "stty")
