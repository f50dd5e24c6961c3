#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""How fast the whole program is under Xvfb, and how idle it is while it waits.

    bench/measure_process.py [--bin build/release/zize] [--replay build/release/tests/zize_replay]
                             [--keys 20000] [--idle 10]

1. Throughput: after the two title keys, KEYS zoom keys ("+" and "-" in turn) and ESC are piped
   into standard input at once; keys per second from the write to the end of the process.
2. Frames: the same keys without ESC; the presents made while they were queued (timed by an
   LD_PRELOAD library around SDL_RenderPresent), the shortest gap between two of them, and whether
   the window shows the last frame (compared with zize_replay's page for the same keys).
3. Waiting: the CPU time (utime + stime from /proc/PID/stat, in clock ticks; and the threads'
   run time from /proc/PID/task/*/schedstat, in nanoseconds) used over IDLE seconds at the title
   screen before any key, at the title screen after its first key, and in the key loop.
4. Side by side with the minimal SDL2 program (bench/minimal_window.cpp, --minimal) on SDL's
   software renderer and on OpenGL, and with the floor (bench/floor_window.c: plain Xlib, every
   window byte written into an XShm image and put once per key), at the window sizes 640 x 480,
   1280 x 960 and 2560 x 1920 (--sizes; a private Xvfb for each, of a size where zize opens its
   window at that size). Each program is started from a pseudo-terminal, as from a shell, and the
   programs take turns, one start each per round, STARTS rounds: key -> pixels (SAMPLES keys per
   start, from the XTest key press to the change of the window's pixels read with XShm, by
   bench/key_to_pixels.c), last title key -> first frame (to the first pixels of the picture),
   resident memory and threads after the keys, the system calls of each key (SYSCALL_KEYS keys
   typed as above with strace -c -f attached, press and release, per key), and start -> first
   frame with the title keys typed at once, counted only when a frame is shown. Medians, 95th
   percentiles and sample counts; and the dbus-daemon processes left for the display. --before
   adds the rows of another zize build (an earlier one) to every table. --compare-only runs this
   part alone.
5. Start -> the title's text: from the start of zize in a pseudo-terminal to its last byte of the
   title's prompt read from the terminal, against bench/title_text.c, built static, which writes
   the same bytes (as zize wrote them in its first start) in one write.
"""
import argparse
import fcntl
import os
import pty
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import termios
import threading
import time
import tty

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "process"))
sys.path.insert(0, os.path.join(ROOT, "tools", "map"))
import present_log  # noqa: E402
import usage  # noqa: E402
import xsession  # noqa: E402

WAIT = 30  # seconds a window or a quiet program is waited for


def zoom_keys(count):
    return (b"+-" * (count // 2 + 1))[:count]


class Run:
    """zize on the X server `x`, standard input a pipe, every present noted in a log."""

    def __init__(self, args, x, library, directory, name):
        self.log = os.path.join(directory, name + ".presents")
        env = present_log.preload(x.env(), library, self.log)
        self.proc = subprocess.Popen([args.bin], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, env=env)
        self.x = x

    def send(self, data):
        self.proc.stdin.write(data)
        self.proc.stdin.flush()

    def open_window(self):
        self.send(b"ab")
        window = self.x.find_window("Zize", seconds=WAIT)
        if window is None:
            raise SystemExit("no window appeared")
        usage.wait_idle(self.proc.pid, seconds=WAIT)
        return window

    def finish(self):
        self.send(b"\x1b")
        self.proc.stdin.close()
        return self.proc.wait(WAIT)


def throughput(args, x, library, directory):
    run = Run(args, x, library, directory, "throughput")
    run.open_window()
    keys = zoom_keys(args.keys) + b"\x1b"
    start = time.monotonic()
    run.send(keys)
    run.proc.stdin.close()
    status = run.proc.wait(600)
    elapsed = time.monotonic() - start
    return status, elapsed


def frames(args, x, library, directory):
    run = Run(args, x, library, directory, "frames")
    window = run.open_window()
    keys = zoom_keys(args.keys)
    start = time.monotonic()
    run.send(keys)
    usage.wait_idle(run.proc.pid, quiet=0.5, seconds=600)
    shown = [t for t in present_log.presents(run.log) if t > start]
    page = x.capture(window).page()
    want = xsession.replay(list(keys))
    status = run.finish()
    return shown, start, page == want, xsession.describe_difference(page, want), status


def waiting(args, x, library, directory):
    run = Run(args, x, library, directory, "waiting")
    pid = run.proc.pid
    results = []

    def measure(what):
        usage.wait_idle(pid, quiet=1.0, seconds=WAIT)
        before, ran, t0 = usage.cpu_seconds(pid), usage.run_seconds(pid), time.monotonic()
        time.sleep(args.idle)
        used, elapsed = usage.cpu_seconds(pid) - before, time.monotonic() - t0
        results.append((what, used, usage.run_seconds(pid) - ran, elapsed))

    measure("title screen, no key yet")
    run.send(b"a")
    measure("title screen, after its first key")
    run.send(b"b")
    if x.find_window("Zize", seconds=WAIT) is None:
        raise SystemExit("no window appeared")
    measure("key loop")
    return results, run.finish()


# --- Side by side with the minimal SDL2 program and the floor -------------------------------------

HERE = os.path.dirname(os.path.abspath(__file__))
SOFTWARE = {"SDL_RENDER_DRIVER": "software", "SDL_FRAMEBUFFER_ACCELERATION": "0"}
OPENGL = {"SDL_RENDER_DRIVER": "opengl"}
# The window sizes compared, and an X screen on which zize opens its window at each.
SCREENS = {(640, 480): (1280, 1024), (1280, 960): (2000, 1600), (2560, 1920): (2800, 2100)}
ZOOM_KEYS = ["KP_Add", "KP_Subtract"]  # the keypad's + and -: zoom in and out, a redraw each


def build_helpers(directory):
    """key_to_pixels, the floor program and the title's bytes written static, built into `directory`."""
    built = {}
    for name, options in (("key_to_pixels", ["-lX11", "-lXext", "-lXtst"]), ("floor_window", ["-lX11", "-lXext"]),
                          ("title_text", ["-static"])):
        built[name] = os.path.join(directory, name)
        subprocess.run([present_log.compiler(), "-O2", "-o", built[name], os.path.join(HERE, name + ".c"), *options],
                       check=True, capture_output=True)
    return built


def window_row(page_row, size):
    """The window row through the centre of a page row."""
    x0, y0, w, h = xsession.letterbox(*size)
    return y0 + (2 * page_row + 1) * h // (2 * xsession.PAGE_HEIGHT)


def watched_rows(size):
    """Window rows to watch: one through the most lit page row of the first picture, and one through
    the page row that changes most between the first picture and the picture zoomed in once."""
    first, zoomed = xsession.replay([]), xsession.replay([43])
    width = xsession.PAGE_WIDTH

    def differs(page, other, n):
        return page[n] != 0 if other is None else page[n] != other[n]

    def rows(page, other=None):
        return [sum(1 for x in range(width) if differs(page, other, y * width + x))
                for y in range(xsession.PAGE_HEIGHT)]

    lit, changed = rows(first), rows(first, zoomed)
    return window_row(lit.index(max(lit)), size), window_row(changed.index(max(changed)), size)


class Terminal:
    """A program started from a terminal as a user starts it: a pseudo-terminal in raw mode is its
    controlling terminal and its standard input, output and error; what it writes is read away."""

    def __init__(self, command, env, marker=None):
        master, slave = pty.openpty()
        # What it has written, until `marker` (when given), and the moment the marker was read.
        self.marker, self.written, self.marked = marker, b"", None
        tty.setraw(slave)
        self.started = time.monotonic()
        self.proc = subprocess.Popen(command, stdin=slave, stdout=slave, stderr=slave, env=env,
                                     start_new_session=True,
                                     preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)
        self.master = master
        self.reader = threading.Thread(target=self._drain, daemon=True)
        self.reader.start()

    def _drain(self):
        try:
            while data := os.read(self.master, 4096):
                if self.marker is not None and self.marked is None:
                    self.written += data
                    if self.marker in self.written:
                        self.marked = time.monotonic()
        except OSError:
            pass

    def type(self, data):
        os.write(self.master, data)

    def end(self, escape):
        if escape:
            self.type(b"\x1b")
        else:
            self.proc.terminate()
        try:
            self.proc.wait(WAIT)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        os.close(self.master)
        self.reader.join(WAIT)


class Program:
    """A program in the comparison: its command at a window size, its environment, the title of
    its window, and the keys it is started with."""

    def __init__(self, name, command, env, title, zize):
        self.name, self.command, self.env, self.title, self.zize = name, command, env, title, zize

    def start(self, x):
        term = Terminal(self.command, x.env({**os.environ, **self.env}))
        if self.zize:
            term.type(b"a")  # the title screen's first key
        usage.wait_idle(term.proc.pid, quiet=0.3, seconds=WAIT)
        return term

    def last_title_key(self, term):
        term.type(b"b" if self.zize else b"a")


def first_frame(helper, program, x, row):
    """A watcher that prints "ready", then the moment `program`'s window shows its first frame."""
    watcher = subprocess.Popen([helper, "first-frame", program.title, str(row)], stdout=subprocess.PIPE, text=True,
                               env=x.env())
    watcher.stdout.readline()
    return watcher


def frame_time(watcher):
    """The moment the watcher saw the first frame, or None when it saw none."""
    try:
        line = watcher.stdout.readline()
        watcher.wait(WAIT)
        return float(line)
    except (ValueError, subprocess.TimeoutExpired):
        watcher.kill()
        watcher.wait()
        return None


class Results:
    def __init__(self):
        self.first, self.keys, self.memory, self.threads, self.runs, self.calls = [], [], [], [], [], []
        self.missed_frames = 0


def traced_threads(pid):
    """Whether every thread of `pid` has a tracer."""
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/status") as f:
                if any(line.startswith("TracerPid:\t0") for line in f):
                    return False
    except OSError:
        return False
    return True


def syscalls_per_key(helper, x, pid, window, row, count, directory):
    """The system calls `pid` makes, all its threads, for each of `count` zoom keys typed into `window`
    (each pressed, waited for on screen and released), counted by strace -c; None without strace."""
    if shutil.which("strace") is None:
        return None
    summary = os.path.join(directory, "strace.summary")
    tracer = subprocess.Popen(["strace", "-c", "-f", "-q", "-o", summary, "-p", str(pid)], stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + WAIT
    while not traced_threads(pid) and time.monotonic() < deadline:
        time.sleep(0.01)
    subprocess.run([helper, "keys", window, str(row), str(count), *ZOOM_KEYS], env=x.env(), capture_output=True,
                   timeout=600)
    tracer.send_signal(signal.SIGINT)
    tracer.wait(WAIT)
    with open(summary) as f:
        totals = [line.split() for line in f if line.rstrip().endswith(" total")]
    return int(totals[-1][3]) / count if totals else None


def one_start(program, x, helpers, size, results):
    """One start: the first frame after the last title key, then key -> pixels, memory, threads."""
    lit_row, change_row = watched_rows(size)
    term = program.start(x)
    watcher = first_frame(helpers["key_to_pixels"], program, x, lit_row)
    sent = time.monotonic()
    program.last_title_key(term)
    shown = frame_time(watcher)
    if shown is None:
        results.missed_frames += 1
        term.end(program.zize)
        return
    results.first.append(shown - sent)
    window = x.find_window(program.title, seconds=WAIT)
    usage.wait_idle(term.proc.pid, quiet=0.3, seconds=WAIT)
    out = subprocess.run([helpers["key_to_pixels"], "keys", window, str(change_row), str(results.samples),
                          *ZOOM_KEYS], env=x.env(), capture_output=True, text=True, timeout=600).stdout.split()
    results.keys += [int(t) / 1e6 for t in out]
    calls = syscalls_per_key(helpers["key_to_pixels"], x, term.proc.pid, window, change_row, results.syscall_keys,
                             helpers["directory"])
    if calls is not None:
        results.calls.append(calls)
    rss, count = status_of(term.proc.pid)
    results.memory.append(rss)
    results.threads.append(count)
    term.end(program.zize)


def one_whole_run(program, x, helpers, size, results):
    """Started with all its title keys typed at once, to its first frame on screen; counted only when
    that frame is shown."""
    lit_row, _ = watched_rows(size)
    watcher = first_frame(helpers["key_to_pixels"], program, x, lit_row)
    term = Terminal(program.command, x.env({**os.environ, **program.env}))
    term.type(b"ab" if program.zize else b"a")
    shown = frame_time(watcher)
    if shown is None:
        results.missed_frames += 1
    else:
        results.runs.append(shown - term.started)
    term.end(program.zize)


def status_of(pid):
    fields = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, value = line.partition(":")
            fields[key] = value.strip()
    return int(fields["VmRSS"].split()[0]) / 1024, int(fields["Threads"])


def session_buses(display):
    """The dbus-daemon processes started for the X display `display`."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/comm") as f:
                if f.read().strip() != "dbus-daemon":
                    continue
            with open(f"/proc/{pid}/environ", "rb") as f:
                if f"DISPLAY={display}".encode() in f.read().split(b"\0"):
                    found.append(int(pid))
        except OSError:
            pass
    return found


def median(values):
    return statistics.median(values) if values else float("nan")


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(p * len(ordered)))] if ordered else float("nan")


def row(name, r):
    def ms(values):
        return f"{median(values) * 1000:.2f} / {percentile(values, 0.95) * 1000:.2f} ms ({len(values)})"

    def calls(values):
        return f"{median(values):.1f} / {percentile(values, 0.95):.1f} ({len(values)})" if values else "no strace"

    missed = f" ({r.missed_frames} without a frame)" if r.missed_frames else ""
    return (f"| {name}{missed} | {ms(r.keys)} | {calls(r.calls)} | {ms(r.first)} | {ms(r.runs)} "
            f"| {median(r.memory):.1f} MB | {max(r.threads, default=0)} |")


def programs_at(args, helpers, size):
    zize, minimal, floor = [args.bin], [args.minimal, *map(str, size)], [helpers["floor_window"], *map(str, size)]
    before = [Program("zize before", [args.before], {}, "Zize", True),
              Program("zize before, `SDL_RENDER_DRIVER=opengl`", [args.before], OPENGL, "Zize", True)]
    return [Program("zize", zize, {}, "Zize", True),
            Program("zize, `SDL_RENDER_DRIVER=opengl`", zize, OPENGL, "Zize", True),
            *(before if args.before else []),
            Program("minimal, software renderer", minimal, SOFTWARE, "Minimal", False),
            Program("minimal, OpenGL (SDL's own choice)", minimal, {}, "Minimal", False),
            Program("floor, Xlib + XShm", floor, {}, "Floor", False)]


RATIOS = (("zize", "floor, Xlib + XShm"), ("zize", "minimal, software renderer"),
          ("zize, `SDL_RENDER_DRIVER=opengl`", "minimal, OpenGL (SDL's own choice)"))
# The last byte of the title's prompt.
TITLE_END = b"F1 for help within the program."


def title_run(command, env, marker):
    """From the start of `command` in a terminal to `marker` read from it, in seconds, and what it wrote
    up to the marker; None when the marker did not come."""
    term = Terminal(command, env, marker)
    deadline = time.monotonic() + WAIT
    while term.marked is None and time.monotonic() < deadline and term.proc.poll() is None:
        time.sleep(0.001)
    marked, written = term.marked, term.written
    term.end(False)
    return (marked - term.started if marked is not None else None), written


def title_comparison(args, helpers):
    """Start -> the title's text, zize (and the earlier build) beside a static program writing the same bytes."""
    times = {"zize": [], "zize before": [], "static C program, the same bytes": []}
    with xsession.Xvfb() as x:
        env = x.env(dict(os.environ))
        _, written = title_run([args.bin], env, TITLE_END)
        title = written[:written.index(TITLE_END) + len(TITLE_END)] if TITLE_END in written else TITLE_END
        commands = {"zize": [args.bin], "zize before": [args.before] if args.before else None,
                    "static C program, the same bytes": [helpers["title_text"], title.decode("latin-1")]}
        for _ in range(4 * args.starts):
            for name, command in commands.items():
                if command is None:
                    continue
                took, _ = title_run(command, env, TITLE_END)
                if took is not None:
                    times[name].append(took)
    print(f"\n#### Start → the title's text ({len(title)} bytes): median / p95 (samples), interleaved\n")
    print("| | start → title's text |")
    print("|---|---|")
    for name, values in times.items():
        if values:
            print(f"| {name} | {median(values) * 1000:.2f} / {percentile(values, 0.95) * 1000:.2f} ms "
                  f"({len(values)}) |")
    static = times["static C program, the same bytes"]
    print(f"\nzize / static C program: {median(times['zize']) / median(static):.2f}")


def compare(args, directory):
    helpers = build_helpers(directory)
    helpers["directory"] = directory
    title_comparison(args, helpers)
    for size in args.sizes:
        programs = programs_at(args, helpers, size)
        results = {p.name: Results() for p in programs}
        for r in results.values():
            r.samples = args.samples
            r.syscall_keys = args.syscall_keys
        with xsession.Xvfb(*SCREENS[size]) as x:
            earlier = set(session_buses(x.display))
            # Each round starts every program once, in turn, so that a slow spell of the machine
            # falls on all of them alike.
            for _ in range(args.starts):
                for p in programs:
                    one_start(p, x, helpers, size, results[p.name])
                for p in programs:
                    one_whole_run(p, x, helpers, size, results[p.name])
            buses = [pid for pid in session_buses(x.display) if pid not in earlier]
            for pid in buses:
                os.kill(pid, 15)
        print(f"\n#### {size[0]} x {size[1]}: median / p95 (samples), {args.starts} starts of each, interleaved\n")
        print("| | key → pixels | system calls a key | last title key → first frame "
              "| start → first frame, title keys at once | resident memory | threads |")
        print("|---|---|---|---|---|---|---|")
        for name, r in results.items():
            print(row(name, r))
        print()
        for mine, other in RATIOS:
            a, b = results[mine], results[other]
            print(f"{mine} / {other}: key → pixels {median(a.keys) / median(b.keys):.2f}, "
                  f"system calls {median(a.calls) / median(b.calls):.2f}, "
                  f"first frame {median(a.first) / median(b.first):.2f}, "
                  f"start → first frame {median(a.runs) / median(b.runs):.2f}, "
                  f"memory {median(a.memory) / median(b.memory):.2f}")
        print(f"dbus-daemon left for the display: {len(buses)}")
    stripped = os.path.join(directory, "zize.stripped")
    subprocess.run(["strip", "-o", stripped, args.bin], check=False, capture_output=True)
    size = f"{os.path.getsize(stripped) / 1024:.0f} KB stripped" if os.path.exists(stripped) else "not strippable"
    print(f"\nbinary: {os.path.getsize(args.bin) / 1024:.0f} KB, {size}; "
          f"minimal: {os.path.getsize(args.minimal) / 1024:.0f} KB")


def window_size(text):
    width, _, height = text.partition("x")
    size = (int(width), int(height))
    if size not in SCREENS:
        raise argparse.ArgumentTypeError(f"one of {', '.join(f'{w}x{h}' for w, h in SCREENS)}")
    return size


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", default=os.path.join(ROOT, "build", "release", "zize"))
    parser.add_argument("--replay", default=os.path.join(ROOT, "build", "release", "tests", "zize_replay"))
    parser.add_argument("--keys", type=int, default=20000)
    parser.add_argument("--idle", type=float, default=10.0)
    parser.add_argument("--minimal", default=os.path.join(ROOT, "build", "release", "bench", "zize_minimal_window"))
    parser.add_argument("--starts", type=int, default=5)
    parser.add_argument("--sizes", type=window_size, nargs="+", default=list(SCREENS))
    parser.add_argument("--samples", type=int, default=20)
    parser.add_argument("--syscall-keys", type=int, default=10)
    parser.add_argument("--before", help="another zize build, shown beside this one")
    parser.add_argument("--compare-only", action="store_true")
    args = parser.parse_args()
    os.environ["ZIZE_REPLAY"] = args.replay
    missing = xsession.missing_tools("Xvfb", "xdotool", "xwd", "xdpyinfo")
    if missing or present_log.compiler() is None:
        raise SystemExit("needs " + ", ".join(missing or ["a C compiler (cc)"]))

    if args.compare_only:
        with tempfile.TemporaryDirectory() as directory:
            compare(args, directory)
        return
    with tempfile.TemporaryDirectory() as directory, xsession.Xvfb() as x:
        library = present_log.build(directory)

        status, elapsed = throughput(args, x, library, directory)
        print(f"throughput: {args.keys} zoom keys and ESC piped in, handled in {elapsed:.3f} s to the end of the "
              f"process: {args.keys / elapsed:,.0f} keys/s (exit status {status})")

        shown, start, last_shown, difference, status = frames(args, x, library, directory)
        # The last present is the one made when the queue ran dry; the others were made while keys
        # were still queued, and it is their gaps that show the throttle.
        queued = shown[:-1]
        gaps = [b - a for a, b in zip(queued, queued[1:])]
        busy = shown[-1] - start if shown else 0.0
        print(f"frames: {args.keys} keys without ESC: {args.keys} redraws, {len(shown)} presents in "
              f"{busy:.3f} s (to the last present: {args.keys / busy:,.0f} keys/s)" if busy else
              "frames: no present after the keys")
        if gaps:
            print("        gaps between the presents made while keys were queued: "
                  f"shortest {min(gaps) * 1000:.1f} ms, "
                  f"median {sorted(gaps)[len(gaps) // 2] * 1000:.1f} ms, "
                  f"{sum(1 for g in gaps if g < 1 / 60)} of {len(gaps)} shorter than 1/60 s")
        if len(shown) >= 2:
            print(f"        the last present, {(shown[-1] - shown[-2]) * 1000:.1f} ms after the one before it")
        print(f"        last frame shown: {'yes' if last_shown else 'no, ' + difference} (exit status {status})")

        results, status = waiting(args, x, library, directory)
        for what, used, ran, seconds in results:
            print(f"waiting: {what}: {used:.2f} s of CPU (utime + stime) in {seconds:.1f} s = "
                  f"{100 * used / seconds:.2f} % of a core; "
                  f"scheduler: {ran * 1000:.2f} ms = {100 * ran / seconds:.3f} %")
        print(f"         (exit status {status})")
    with tempfile.TemporaryDirectory() as directory:
        compare(args, directory)


if __name__ == "__main__":
    main()
