"""The frames zize puts on screen, counted without a hook in the program: present_log.c, loaded with
LD_PRELOAD, notes the time of every SDL_RenderPresent. Also the CPU time a process has used."""
import os
import shutil
import subprocess
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.join(HERE, "present_log.c")
TICK = os.sysconf("SC_CLK_TCK")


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


def cpu_seconds(pid):
    """User and system time of the process `pid`, all its threads, in seconds."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rpartition(")")[2].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def run_seconds(pid):
    """The time the threads of `pid` now alive have spent on a CPU, in seconds, to the nanosecond."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return total / 1e9


def wait_idle(pid, quiet=0.5, seconds=120):
    """Waits until the process has used no CPU time for `quiet` seconds; False if it never does."""
    end = time.monotonic() + seconds
    used, since = cpu_seconds(pid), time.monotonic()
    while time.monotonic() < end:
        time.sleep(0.05)
        now = cpu_seconds(pid)
        if now != used:
            used, since = now, time.monotonic()
        elif time.monotonic() - since >= quiet:
            return True
    return False
