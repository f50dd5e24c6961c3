"""The sequences a terminal's terminfo entry gives, as the program takes them."""
import subprocess

# The sequence the program writes where the terminal has no terminfo entry.
ANSI_CLEAR = b"\x1b[H\x1b[2J"


def clear_for(term):
    """What clears a terminal of type `term`: its entry's clear capability (nothing where it has
    none), or the ANSI sequence where there is no entry."""
    if not term:
        return ANSI_CLEAR
    # Looked up in a child, so that a failure leaves this process as it was.
    done = subprocess.run(["python3", "-c", "import curses, sys; curses.setupterm(sys.argv[1], 1); "
                           "sys.stdout.buffer.write(curses.tigetstr('clear') or b'')", term],
                          capture_output=True, stdin=subprocess.DEVNULL)
    return done.stdout if done.returncode == 0 else ANSI_CLEAR
