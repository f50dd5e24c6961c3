# SPDX-License-Identifier: GPL-2.0-or-later
"""The frames zize puts on screen, counted without a hook in the program: present_log.c, loaded with
LD_PRELOAD, notes the time of every frame SDL is given to put on screen."""
import os
import shutil
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "present_log.c")


def compiler():
    """The C compiler to build the library with, or None."""
    return os.environ.get("CC") or shutil.which("cc") or shutil.which("gcc")


def build(directory):
    """Builds the library into `directory`; returns its path."""
    library = os.path.join(directory, "present_log.so")
    subprocess.run([compiler(), "-shared", "-fPIC", "-O2", "-Wall", "-o", library, SOURCE, "-ldl"], check=True,
                   capture_output=True)
    return library


def preload(env, library, log):
    """`env` with the library loaded into the program and its notes going to the file `log`."""
    env = dict(env)
    env["LD_PRELOAD"] = " ".join(p for p in (library, env.get("LD_PRELOAD", "")) if p)
    env["ZIZE_PRESENT_LOG"] = log
    # A sanitizer build wants its own runtime first among the libraries; this one only wraps SDL.
    env["ASAN_OPTIONS"] = ":".join(o for o in (env.get("ASAN_OPTIONS", ""), "verify_asan_link_order=0") if o)
    return env


def presents(log):
    """The CLOCK_MONOTONIC times (as time.monotonic() gives them) of the frames presented so far."""
    try:
        with open(log) as f:
            return [float(line) for line in f if line.endswith("\n")]
    except FileNotFoundError:
        return []
