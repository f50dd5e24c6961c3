# SPDX-License-Identifier: GPL-2.0-or-later
"""zize run as a user runs it, in a shell at a prompt in the one pane of a private tmux server, and what
a person sees of it: the pane's text and cursor, and the bytes written to the pane.

What the shell reports (the exit status, a command's output) is written to files, never read back
from the screen, so that no line the shell echoed, and no prompt, is ever taken for it."""
import os
import shutil
import signal
import subprocess
import tempfile
import time

from zize_proc import BIN, clear_for, wait_until

PROMPT_TEXT = "e2e$ "  # the shell's prompt, as written, unless a test gives another


class Pane:
    """A POSIX shell (dash: its line editing is the terminal's own), or with `bash` bash (readline's line
    editing, bash's job control), in the one pane of a private tmux server, `width` x `height`, with the
    environment `env` and the prompt `prompt` (any text, or none). Everything it starts is ended on
    exit. `clear` is what the program clears the pane with: the clear of the terminal type tmux gives
    its panes."""

    def __init__(self, env, prompt=PROMPT_TEXT, width=100, height=30, bash=False):
        self.socket = f"zize-pane-{os.getpid()}-{time.monotonic_ns()}"
        self.env = dict(env)
        self.env.pop("TMUX", None)
        self.prompt = prompt.rstrip()  # the shell's prompt, as a line of the screen shows it
        self.prompt_bytes = prompt.encode()
        self.width, self.height = width, height
        self.dir = None
        self.shell_pid = None
        self.runs = 0
        self.clear = None
        self.bash = bash

    def tmux(self, *args, check=True):
        done = subprocess.run(["tmux", "-L", self.socket, *args], capture_output=True, text=True, env=self.env,
                              timeout=30)
        if check and done.returncode != 0:
            raise RuntimeError(f"tmux {' '.join(args)}: {done.stderr.strip()}")
        return done.stdout

    def __enter__(self):
        self.dir = tempfile.mkdtemp(prefix="zize-pane-")
        # dash sets its own PS1 for root; the file named by ENV (bash's --rcfile), read after that,
        # sets ours, and tells that the shell has started.
        with open(self.path("profile"), "w") as f:
            f.write(f"PS1='{self.prompt_bytes.decode()}'\n: > {self.path('started')}\n")
        self.env["ENV"] = self.path("profile")
        shell = ["bash", "--noprofile", "--rcfile", self.path("profile")] if self.bash else ["sh"]
        try:
            self.tmux("-f", "/dev/null", "new-session", "-d", "-s", "zize", "-x", str(self.width), "-y",
                      str(self.height), *shell)
            self.tmux("set-option", "-g", "status", "off")
            self.shell_pid = int(self.tmux("display-message", "-p", "#{pane_pid}").strip())
            self.clear = clear_for(self.tmux("show-options", "-gv", "default-terminal").strip())
            ready = wait_until(lambda: os.path.exists(self.path("started")) and self.screen()[0] == self.prompt)
            if not ready or len(self.screen()) != self.height:
                raise RuntimeError(f"the shell's prompt did not come: {self.screen()}")
            self.tmux("pipe-pane", "-o", f"cat >> {self.path('output')}")
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *exc):
        # What the shell started (zize among them) is in its session; end each by its id first.
        if self.shell_pid:
            for pid, _ in self.processes():
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
        self.tmux("kill-server", check=False)
        if self.dir:
            shutil.rmtree(self.dir, ignore_errors=True)

    def processes(self):
        """What the shell has started and is still running (zize among them): (pid, command name)s."""
        listed = subprocess.run(["ps", "-o", "pid=,comm=", "-s", str(self.shell_pid)], capture_output=True,
                                text=True).stdout.split("\n")
        return [(int(fields[0]), " ".join(fields[1:])) for fields in map(str.split, listed)
                if fields and int(fields[0]) != self.shell_pid]

    def path(self, name):
        """A file in the pane's private directory."""
        return os.path.join(self.dir, name)

    def type(self, text):
        """Types `text` literally, key by key."""
        # tmux takes an argument ending in a semicolon as the end of its command, unless escaped.
        self.tmux("send-keys", "-t", "zize", "-l", text[:-1] + "\\;" if text.endswith(";") else text)

    def keys(self, *names):
        """Presses keys by tmux's names: Enter, F1, Escape, BSpace, C-c, ..."""
        self.tmux("send-keys", "-t", "zize", *names)

    def line(self, command):
        """Types a command line and Enter."""
        self.type(command)
        self.keys("Enter")

    def screen(self, attributes=False, blanks=False):
        """The pane's lines, trailing blanks removed unless `blanks`; with `attributes`, with the escape
        sequences of their colours and attributes."""
        out = self.tmux("capture-pane", "-p", *(["-e"] if attributes else []), *(["-N"] if blanks else []),
                        "-t", "zize")
        return out.split("\n")[:self.height]

    def show(self, template):
        """What tmux says of the pane in `template` ("#{cursor_x}", "#{alternate_on}", ...)."""
        return self.tmux("display-message", "-p", "-t", "zize", template).strip()

    def cursor(self):
        x, y = self.show("#{cursor_x},#{cursor_y}").split(",")
        return int(x), int(y)

    def output(self):
        """Every byte written to the pane so far (the shell's echo and prompts too)."""
        try:
            with open(self.path("output"), "rb") as f:
                return f.read()
        except FileNotFoundError:
            return b""

    def wait_for(self, predicate, seconds=15):
        """Whether the pane's lines come to satisfy `predicate` within `seconds`."""
        return wait_until(lambda: predicate(self.screen()), seconds) is not None

    def run_zize(self, args=""):
        """Starts zize at the prompt; the terminal's settings are kept in the file "before", and when
        zize ends the shell prints "status=N" right after whatever zize left on the screen (and
        writes N to a file for status())."""
        self.runs += 1
        status = self.path(f"status-{self.runs}")
        self.line(f"stty -g > {self.path('before')}; {BIN} {args}; s=$?; echo status=$s; echo $s > {status}")

    def status(self, seconds=15):
        """The exit status of the last zize started, once the shell has printed it (None when it does
        not end within `seconds`)."""
        status = self.path(f"status-{self.runs}")
        if not wait_until(lambda: read_text(status).endswith("\n"), seconds):
            return None
        value = int(read_text(status))
        # The line was printed before the file was written: wait until the screen has it too.
        self.wait_for(lambda lines: any(line.endswith(f"status={value}") for line in lines), seconds)
        return value

    def shell(self, command, seconds=15):
        """Runs a command line in the shell and waits until it has ended; returns what it wrote
        (from a file, not from the screen)."""
        out = self.path("shell-out")
        done = self.path("shell-done")
        for name in (out, done):
            if os.path.exists(name):
                os.remove(name)
        self.line(f"( {command} ) > {out} 2>&1; echo $? > {done}")
        if not wait_until(lambda: read_text(done).endswith("\n"), seconds):
            raise AssertionError(f"the shell did not run {command!r}:\n" + "\n".join(self.screen()))
        with open(out) as f:
            return f.read()

    def output_after(self, marker, ends, seconds=15):
        """The bytes written to the pane after the first `marker`, once they end with `ends` (what
        tmux hands to the pipe can come a little after what it shows), or as they are when they do
        not within `seconds`."""
        def written():
            data = self.output()
            rest = data.split(marker, 1)[1] if marker in data else None
            return rest if rest is not None and rest.endswith(ends) else None
        rest = wait_until(written, seconds)
        if rest is None:
            data = self.output()
            rest = data.split(marker, 1)[1] if marker in data else b""
        return rest


def read_text(name):
    """The text of a file, empty when it does not exist (yet)."""
    try:
        with open(name) as f:
            return f.read()
    except FileNotFoundError:
        return ""


def terminal_faults(pane):
    """What is wrong with the pane's terminal once zize has ended: typed keys must be echoed, Backspace
    must edit the line (the terminal's own line editing, which dash relies on), and the settings
    must be those from before zize started."""
    faults = []
    # Keys typed while zize is still on its way out would be read by it, not by the shell.
    if wait_until(lambda: all(name != "zize" for _, name in pane.processes()), 15) is None:
        return [f"the program has not ended: {pane.processes()}"]
    pane.line("clear")
    if not pane.wait_for(lambda lines: lines[0] == pane.prompt and not any(lines[1:])):
        return ["the shell did not clear the screen: " + repr(pane.screen())]
    pane.type("echo abcX")
    pane.keys("BSpace")
    pane.type("d")
    if not pane.wait_for(lambda lines: lines[0] == pane.prompt_bytes.decode() + "echo abcd"):
        faults.append(f"the typed line is not echoed and edited: {pane.screen()[0]!r}")
    pane.keys("Enter")
    if not pane.wait_for(lambda lines: lines[1:3] == ["abcd", pane.prompt]):
        faults.append(f"the edited line did not run as 'echo abcd': {pane.screen()[:3]}")
    flags = pane.shell("stty -a").split()
    for flag in ("echo", "icanon", "icrnl", "isig"):
        if flag not in flags:
            faults.append(f"stty -a shows {'-' + flag if '-' + flag in flags else 'no ' + flag}")
    after = pane.shell("stty -g")
    with open(pane.path("before")) as f:
        before = f.read()
    if after != before:
        faults.append(f"stty -g was {before.strip()!r} before zize and is {after.strip()!r} after")
    return faults
