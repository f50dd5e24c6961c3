# SPDX-License-Identifier: GPL-2.0-or-later
"""The pointer's gestures that every screen's pointer test shares (tests/data/pointer_gestures.txt,
whose header says the format): each case's name, the keys typed first, its gestures and the keys they
stand for."""
import collections
import os

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "pointer_gestures.txt")

Case = collections.namedtuple("Case", "name setup gestures keys")
# kind: "wheel" or "pinch" (values: the number), "drag" (values: the two points) or "double" (the point).
Gesture = collections.namedtuple("Gesture", "kind values")


def key_codes(keys):
    """The codes of keys written as in the table: "+*9 6" is nine "+" and a "6"."""
    codes = []
    for word in keys.split():
        count = int(word[2:]) if len(word) > 2 and word[1] == "*" else 1
        codes += [ord(word[0])] * count
    return codes


def _point(text):
    x, y = text.split(",")
    return float(x), float(y)


def _gesture(text):
    kind, *words = text.split()
    if kind in ("wheel", "pinch") and len(words) == 1:
        return Gesture(kind, float(words[0]))
    if kind == "drag" and len(words) == 2:
        return Gesture(kind, (_point(words[0]), _point(words[1])))
    if kind == "double" and len(words) == 1:
        return Gesture(kind, _point(words[0]))
    raise ValueError(f"unreadable gesture: {text!r}")


def cases():
    with open(DATA, encoding="utf-8") as table:
        lines = [line for line in table.read().splitlines() if line and not line.startswith("#")]
    found = []
    for line in lines:
        name, setup, gestures, keys = (field.strip() for field in line.split("|"))
        found.append(Case(name, key_codes(setup), [_gesture(g) for g in gestures.split(";") if g.strip()],
                          key_codes(keys)))
    return found
