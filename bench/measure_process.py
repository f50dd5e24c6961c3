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
4. Side by side with the minimal SDL2 program (bench/minimal_window.cpp, --minimal), each on SDL's
   OpenGL renderer and on its software renderer, at the window sizes 1280 x 960 and 640 x 480 (a
   private Xvfb for each size, of a size where zize opens its window at that size): key -> pixels
   (median and 95th percentile of SAMPLES keys per start, from the XTest key press to the change of
   the window's pixels read with XShm, by bench/key_to_pixels.c), last title key -> first frame
   (to the first pixels of the picture), resident memory and threads after the keys, and the whole
   run from start to exit with the title keys and ESC given at once; STARTS starts of each.
   --compare-only runs this part alone.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "process"))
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


# --- Side by side with the minimal SDL2 program -------------------------------------------------

HERE = os.path.dirname(os.path.abspath(__file__))
SOFTWARE = {"SDL_RENDER_DRIVER": "software", "SDL_FRAMEBUFFER_ACCELERATION": "0"}
OPENGL = {"SDL_RENDER_DRIVER": "opengl"}
# The X screens on which zize opens its window at each size, and that size.
SIZES = [((2000, 1600), (1280, 960)), ((1280, 1024), (640, 480))]
ZOOM_KEYS = ["KP_Add", "KP_Subtract"]  # the keypad's + and -: zoom in and out, a redraw each


def build_helper(directory):
    helper = os.path.join(directory, "key_to_pixels")
    subprocess.run([present_log.compiler(), "-O2", "-o", helper, os.path.join(HERE, "key_to_pixels.c"), "-lX11",
                    "-lXext", "-lXtst"], check=True, capture_output=True)
    return helper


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


class Program:
    """A program in the comparison: how it is started, and how it is passed its title keys."""

    def __init__(self, name, command, env, zize):
        self.name, self.command, self.env, self.zize = name, command, env, zize

    def start(self, x):
        proc = subprocess.Popen(self.command, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, env=x.env({**os.environ, **self.env}))
        if self.zize:
            proc.stdin.write(b"a")  # the title screen's first key
            proc.stdin.flush()
        present_log.wait_idle(proc.pid, quiet=0.3, seconds=WAIT)
        return proc

    def last_title_key(self, proc):
        proc.stdin.write(b"b" if self.zize else b"a")
        proc.stdin.flush()

    def stop(self, proc):
        if self.zize:
            proc.stdin.write(b"\x1b")
            proc.stdin.flush()
        else:
            proc.terminate()
        proc.stdin.close()
        proc.wait(WAIT)

    def whole_run(self, x):
        command = self.command if self.zize else self.command + ["--one-frame"]
        env = x.env({**os.environ, **self.env})
        start = time.monotonic()
        proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                env=env)
        proc.stdin.write(b"ab\x1b" if self.zize else b"a")
        proc.stdin.close()
        proc.wait()  # without a time-out: Popen.wait would poll with growing sleeps
        return time.monotonic() - start


def status_of(pid):
    fields = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, value = line.partition(":")
            fields[key] = value.strip()
    return int(fields["VmRSS"].split()[0]) / 1024, int(fields["Threads"])


def measure_program(program, x, helper, size, args):
    lit_row, change_row = watched_rows(size)
    first, keys, memory, threads, runs = [], [], [], [], []
    for _ in range(args.starts):
        proc = program.start(x)
        watcher = subprocess.Popen([helper, "first-frame", "Zize" if program.zize else "Minimal", str(lit_row)],
                                   stdout=subprocess.PIPE, text=True, env=x.env())
        watcher.stdout.readline()
        sent = time.monotonic()
        program.last_title_key(proc)
        shown = float(watcher.stdout.readline())
        watcher.wait(WAIT)
        first.append(shown - sent)
        window = x.find_window("Zize" if program.zize else "Minimal", seconds=WAIT)
        present_log.wait_idle(proc.pid, quiet=0.3, seconds=WAIT)
        out = subprocess.run([helper, "keys", window, str(change_row), str(args.samples), *ZOOM_KEYS], env=x.env(),
                             capture_output=True, text=True, timeout=600).stdout.split()
        keys += [int(t) / 1e6 for t in out]
        rss, count = status_of(proc.pid)
        memory.append(rss)
        threads.append(count)
        program.stop(proc)
    for _ in range(args.starts):
        runs.append(program.whole_run(x))
    return first, keys, memory, threads, runs


def ms(values):
    return f"{statistics.median(values) * 1000:.2f} ({min(values) * 1000:.2f}–{max(values) * 1000:.2f})"


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(p * len(ordered)))]


def compare(args, directory):
    helper = build_helper(directory)
    programs = [
        Program("zize", [args.bin], {}, True),
        Program("zize, OpenGL chosen", [args.bin], OPENGL, True),
        Program("zize, software chosen", [args.bin], SOFTWARE, True),
    ]
    for screen, size in SIZES:
        minimal = [args.minimal, str(size[0]), str(size[1])]
        rows = programs + [Program("minimal, SDL's choice (OpenGL)", minimal, {}, False),
                           Program("minimal, software", minimal, SOFTWARE, False)]
        with xsession.Xvfb(*screen) as x:
            results = {p.name: measure_program(p, x, helper, size, args) for p in rows}
        print(f"\n#### {size[0]} x {size[1]}: median (range) of {args.starts} starts; key -> pixels over "
              f"{args.starts} x {args.samples} keys\n")
        print("| | key → pixels, median | p95 | last title key → first frame | resident memory | threads "
              "| whole run, start to exit |")
        print("|---|---|---|---|---|---|---|")
        for name, (first, keys, memory, threads, runs) in results.items():
            missed = sum(1 for k in keys if k < 0)
            keys = [k for k in keys if k >= 0] or [0.0]
            print(f"| {name} | {statistics.median(keys) * 1000:.2f} ms{f' ({missed} missed)' if missed else ''} "
                  f"| {percentile(keys, 0.95) * 1000:.2f} ms | {ms(first)} ms | {statistics.median(memory):.1f} MB "
                  f"| {max(threads)} | {ms(runs)} ms |")
        print()
        for mine, floor in (("zize", "minimal, software"), ("zize, OpenGL chosen", "minimal, SDL's choice (OpenGL)")):
            a, b = results[mine], results[floor]
            print(f"{mine} / {floor}: key → pixels {statistics.median(a[1]) / statistics.median(b[1]):.2f}, "
                  f"first frame {statistics.median(a[0]) / statistics.median(b[0]):.2f}, "
                  f"memory {statistics.median(a[2]) / statistics.median(b[2]):.2f}, "
                  f"whole run {statistics.median(a[4]) / statistics.median(b[4]):.2f}")
    print(f"\nbinary: {os.path.getsize(args.bin) / 1024:.0f} KB; "
          f"minimal: {os.path.getsize(args.minimal) / 1024:.0f} KB")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", default=os.path.join(ROOT, "build", "release", "zize"))
    parser.add_argument("--replay", default=os.path.join(ROOT, "build", "release", "tests", "zize_replay"))
    parser.add_argument("--keys", type=int, default=20000)
    parser.add_argument("--idle", type=float, default=10.0)
    parser.add_argument("--minimal", default=os.path.join(ROOT, "build", "release", "bench", "zize_minimal_window"))
    parser.add_argument("--starts", type=int, default=5)
    parser.add_argument("--samples", type=int, default=20)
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
