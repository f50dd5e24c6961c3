"""Support for the tests of unlucky and hostile starts: the terminal's settings exactly as tcgetattr
gives them, a small job-control shell (the parent a desktop terminal or dash gives zize, which repairs
nothing after it), a display that accepts connections and never answers, and the window's X id and size."""
import os
import select
import signal
import socket
import subprocess
import termios
import time

from robust_support import TerminalRun
from zize_proc import BIN


def terminal_attributes(path):
    """The terminal's settings exactly: [iflag, oflag, cflag, lflag, ispeed, ospeed, cc]."""
    fd = os.open(path, os.O_RDWR | os.O_NOCTTY)
    try:
        return termios.tcgetattr(fd)
    finally:
        os.close(fd)


class ExactTerminalRun(TerminalRun):
    """TerminalRun with the terminal's settings compared exactly, as tcgetattr gives them."""

    def settings(self):
        return terminal_attributes(self.terminal)


class JobShell:
    """zize as the foreground job of a job-control shell: a session leader on a pseudo-terminal that
    puts zize in a process group of its own, gives it the terminal, takes the terminal back when zize
    stops and gives it back on `resume`, as dash -m or a desktop terminal's shell does. The signals
    in `ignore` are set to be ignored before zize starts (`trap '' HUP ...` in a shell)."""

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


class SilentDisplay:
    """An X display that accepts connections and never answers: a TCP listener on the port of
    display 127.0.0.1:N, with `display` naming it."""

    def __init__(self):
        self.sock = socket.socket()
        for number in range(150, 400):
            try:
                self.sock.bind(("127.0.0.1", 6000 + number))
                break
            except OSError:
                continue
        else:
            raise RuntimeError("no free X display port")
        self.sock.listen(8)
        self.display = f"127.0.0.1:{number}"

    def close(self):
        self.sock.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def zize_window(x, pid, seconds=10):
    """The X id of the shown window of process `pid` on the server of `x`, or None. SDL may replace
    the window it made first while it sets up its renderer, so an id counts once it stays."""
    end = time.monotonic() + seconds
    last = None
    while time.monotonic() < end:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", "^Zize$"],
                               env=x.env(), capture_output=True, text=True).stdout.split()
        if found and found == last:
            return found[0]
        last = found
        time.sleep(0.2)
    return None


def descriptor_targets(pid):
    """What standard input, output and error of process `pid` are (readlink of /proc/PID/fd/N)."""
    targets = []
    for fd in range(3):
        try:
            targets.append(os.readlink(f"/proc/{pid}/fd/{fd}"))
        except OSError:
            targets.append(None)
    return targets

