#!/usr/bin/env python3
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
"""
import argparse
import os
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


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", default=os.path.join(ROOT, "build", "release", "zize"))
    parser.add_argument("--replay", default=os.path.join(ROOT, "build", "release", "tests", "zize_replay"))
    parser.add_argument("--keys", type=int, default=20000)
    parser.add_argument("--idle", type=float, default=10.0)
    args = parser.parse_args()
    os.environ["ZIZE_REPLAY"] = args.replay
    missing = xsession.missing_tools("Xvfb", "xdotool", "xwd", "xdpyinfo")
    if missing or present_log.compiler() is None:
        raise SystemExit("needs " + ", ".join(missing or ["a C compiler (cc)"]))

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


if __name__ == "__main__":
    main()
