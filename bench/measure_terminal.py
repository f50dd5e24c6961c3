#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Figures of the picture in the terminal (ZIZE_SCREEN=terminal), measured on the built program:

- bytes per frame at the home view, zoomed in (x2) and with the help box, in each encoding, and the time
  from a key written to the terminal until its whole frame has been read back (zize in a pseudo-terminal
  of 120 x 46 cells of 6 x 13 pixels, answering nothing, the encoding chosen by ZIZE_SCREEN);
- sixel against libsixel: each sixel frame's image, decoded by libsixel's sixel2png, encoded again by
  its img2sixel, in that pty and in a small one of 40 x 15 cells where the picture is the page reduced;
- frames per second each terminal takes: the frames above, home view and zoomed in turn, written with
  cat into xterm (sixel, true-colour half-blocks) and kitty (kitty graphics) under a private Xvfb, and
  into a tmux pane (half-blocks).

Needs what the tests need (Xvfb, xterm, kitty, tmux, libsixel's tools). --bin chooses another build."""
import argparse
import os
import re
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "process"))
sys.path.insert(0, os.path.join(ROOT, "tools", "map"))
import terminal_support  # noqa: E402
import xsession  # noqa: E402
from zize_proc import PtyRun  # noqa: E402

COLUMNS, ROWS, CELL_W, CELL_H = 120, 46, 6, 13
SMALL_COLUMNS, SMALL_ROWS = 40, 15
ENCODINGS = ["sixel", "kitty", "truecolor", "256", "16"]
ENDS = {"sixel": re.compile(rb"\x1bP[0-9;]*q.*?\x1b\\", re.S),
        "kitty": re.compile(rb"\x1b\[H\x1b_Ga=T.*?m=0;[^\x1b]*\x1b\\", re.S)}


def run_in_pty(binary, encoding, keys_and_waits, columns=COLUMNS, rows=ROWS):
    """zize in a pty; returns the output after each key as (bytes, seconds to its last byte)."""
    env = terminal_support.terminal_env(f"terminal:{encoding}", TERM="xterm")
    with PtyRun(env=env, size=(rows, columns, columns * CELL_W, rows * CELL_H), program=binary) as run:

        def read_quiet(quiet=0.15, limit=5.0):
            data, last = b"", time.monotonic()
            end = time.monotonic() + limit
            while time.monotonic() < end:
                ready, _, _ = select.select([run.master], [], [], quiet)
                if not ready:
                    break
                chunk = os.read(run.master, 1 << 16)
                data += chunk
                last = time.monotonic()
            return data, last

        read_quiet(0.3)
        run.send(b"xy")
        first, _ = read_quiet(0.5)
        results = [(first, 0.0)]
        for key in keys_and_waits:
            sent = time.monotonic()
            run.send(key)
            data, last = read_quiet()
            results.append((data, last - sent))
        run.send(b"\x1b")
        run.wait(10)
    return results


def frames_of(binary, encoding, columns=COLUMNS, rows=ROWS):
    """(home, zoomed x2, help box) frames and the key-to-frame times of 20 zoom keys."""
    results = run_in_pty(binary, encoding, [b"+", b"\x1bOP", b"\x1bOP"] + [b"+", b"-"] * 10, columns, rows)
    home = results[0][0]
    if encoding in ENDS:
        home = ENDS[encoding].findall(home)[-1]
    zoomed, help_box = results[1][0], results[2][0]
    latencies = [t for _, t in results[4:]]
    return home, zoomed, help_box, latencies


def against_libsixel(binary):
    """For each size and view: the bytes of zize's sixel image and of libsixel's for the same picture."""
    lines = []
    for columns, rows in [(COLUMNS, ROWS), (SMALL_COLUMNS, SMALL_ROWS)]:
        home, zoomed, help_box, _ = frames_of(binary, "sixel", columns, rows)
        for view, frame in [("home", home), ("zoomed x2", zoomed), ("help box", help_box)]:
            image = ENDS["sixel"].findall(frame)[-1]
            png = subprocess.run(["sixel2png"], input=image, capture_output=True, check=True).stdout
            theirs = len(subprocess.run(["img2sixel"], input=png, capture_output=True, check=True).stdout)
            lines.append(f"{columns:>4} x {rows:<3} {view:>10} {len(image):>9,} {theirs:>9,}   "
                         f"{len(image) / theirs:.2f}")
    return lines


def throughput(command_prefix, env, frames, seconds_limit=60):
    """Frames per second a terminal takes: `frames` written by cat inside it; the time cat takes."""
    work = tempfile.mkdtemp(prefix="zize-tp-")
    try:
        data = os.path.join(work, "frames")
        with open(data, "wb") as f:
            for frame in frames:
                f.write(frame)
        script = os.path.join(work, "run.sh")
        done = os.path.join(work, "done")
        with open(script, "w") as f:
            f.write(f"#!/bin/sh\nstart=$(date +%s.%N)\ncat {data}\nend=$(date +%s.%N)\n"
                    f"echo \"$start $end\" > {done}.tmp; mv {done}.tmp {done}\nsleep 60\n")
        os.chmod(script, 0o755)
        proc = subprocess.Popen([*command_prefix, script], env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, start_new_session=True)
        end = time.monotonic() + seconds_limit
        while not os.path.exists(done) and time.monotonic() < end:
            time.sleep(0.05)
        os.killpg(proc.pid, 9)
        proc.wait()
        if not os.path.exists(done):
            return None
        start, stop = map(float, open(done).read().split())
        return len(frames) / (stop - start)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", default=os.path.join(ROOT, "build", "release", "zize"))
    parser.add_argument("--frames", type=int, default=400)
    args = parser.parse_args()
    binary = os.path.abspath(args.bin)
    frames = {}
    print(f"zize in a pty of {COLUMNS} x {ROWS} cells of {CELL_W} x {CELL_H} pixels")
    print(f"{'encoding':>10} {'home':>9} {'zoomed':>9} {'help box':>9}   key -> frame read (median, max)")
    for encoding in ENCODINGS:
        home, zoomed, help_box, latencies = frames_of(binary, encoding)
        frames[encoding] = (home, zoomed)
        print(f"{encoding:>10} {len(home):>9,} {len(zoomed):>9,} {len(help_box):>9,}   "
              f"{statistics.median(latencies) * 1000:.1f} ms, {max(latencies) * 1000:.1f} ms")

    print("\nsixel against libsixel on the same picture (cells, view, zize's bytes, img2sixel's, ratio)")
    for line in against_libsixel(binary):
        print(line)

    with xsession.Xvfb(1280, 1024) as x:
        env = x.env()
        env.pop("COLORTERM", None)
        xterm = ["xterm", "-ti", "vt340", "-xrm", "XTerm*numColorRegisters: 256", "-bw", "0", "-geometry",
                 f"{COLUMNS}x{ROWS}", "-e"]
        kitty = ["kitty", "--config", "NONE", "-o", "initial_window_width=760", "-o", "initial_window_height=620",
                 "-o", "remember_window_size=no"]
        kenv = dict(env, LIBGL_ALWAYS_SOFTWARE="1")
        cases = [("xterm", "sixel", xterm, env), ("xterm", "truecolor", xterm, env), ("kitty", "kitty", kitty, kenv)]
        print("\nframes per second taken (home view and zoomed in turn, written with cat)")
        for name, encoding, command, e in cases:
            home, zoomed = frames[encoding]
            # A half-block frame after the first sends only what changed: home and zoomed in turn.
            rate = throughput(command, e, [home, zoomed] * (args.frames // 2))
            print(f"{name:>10} {encoding:>10}: {rate:,.0f} frames/s" if rate else f"{name:>10} {encoding}: timed out")
    socket = f"zize-tp-{os.getpid()}"
    home, zoomed = frames["truecolor"]
    tmux = ["tmux", "-L", socket, "-f", "/dev/null", "new-session", "-d", "-x", str(COLUMNS), "-y", str(ROWS)]
    rate = throughput(tmux, dict(os.environ), [home, zoomed] * (args.frames // 2))
    subprocess.run(["tmux", "-L", socket, "kill-server"], capture_output=True)
    print(f"{'tmux':>10} {'truecolor':>10}: {rate:,.0f} frames/s" if rate else "tmux: timed out")


if __name__ == "__main__":
    main()
