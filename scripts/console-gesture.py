#!/usr/bin/env python3
"""Writes the debug console's unlock gesture as timed touches for `morlune run --input FILE`, for a machine
without a touch screen: each finger count of the gesture becomes that many fingers that touch, move for 0.4 s
and lift. Times count from the scripts' start.

    python3 scripts/console-gesture.py 3,2,4 > gesture.jsonl
    ./build/apps/morlune run --window 1280x720 --settings my-settings.json --input gesture.jsonl \\
        --set register.demo.stay=true

Then type the password into the panel that appears, confirm, and open the console with its button (top right).
"""
import argparse
import sys


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("gesture", help="the finger counts, as in the consoleGesture setting (e.g. 3,2,4)")
    parser.add_argument("--at", type=float, default=5.0, help="seconds after the scripts' start (default 5)")
    args = parser.parse_args()
    try:
        counts = [int(c) for c in args.gesture.split(",")]
    except ValueError:
        sys.exit("console-gesture: the gesture is finger counts separated by commas, e.g. 3,2,4")
    if len(counts) != 3 or any(c < 1 or c > 10 for c in counts):
        sys.exit("console-gesture: three finger counts from 1 to 10, e.g. 3,2,4")
    out = ['{"from": "scripts"}']
    t = args.at
    step = 1.0 / 120  # a move in every frame, also at 60 frames a second: a still finger breaks the count
    for n in counts:
        out += ['{"t": %.4f, "touch": %d, "phase": "began", "x": %d, "y": 200}' % (t, f, 200 + 150 * f) for f in range(n)]
        for k in range(1, 49):
            out += ['{"t": %.4f, "touch": %d, "phase": "moved", "x": %d, "y": %d}' % (t + k * step, f, 200 + 150 * f + k,
                                                                                     200 + k) for f in range(n)]
        out += ['{"t": %.4f, "touch": %d, "phase": "ended"}' % (t + 0.42, f) for f in range(n)]
        t += 0.7
    print("\n".join(out))


if __name__ == "__main__":
    main()
