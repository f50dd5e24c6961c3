# SPDX-License-Identifier: GPL-2.0-or-later
"""What a process costs, from /proc: CPU time, the threads' time on a CPU, resident memory."""
import os
import time

from zize_proc import wait_until

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """User and system time the process has used so far, all its threads together."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rpartition(")")[2].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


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


def idle_cpu(pid, seconds=3.0):
    """The CPU time the process uses over `seconds` of waiting."""
    start = cpu_seconds(pid)
    time.sleep(seconds)
    return cpu_seconds(pid) - start


def wait_idle(pid, quiet=0.5, seconds=120):
    """Waits until the process has used no CPU time for `quiet` seconds; False if it never does."""
    last = {"used": cpu_seconds(pid), "since": time.monotonic()}

    def quiet_long_enough():
        used = cpu_seconds(pid)
        if used != last["used"]:
            last.update(used=used, since=time.monotonic())
        return time.monotonic() - last["since"] >= quiet

    return wait_until(quiet_long_enough, seconds) is not None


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
