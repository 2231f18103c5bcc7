#!/usr/bin/env python3
"""Distance of the differing results of two dumps: the largest in units in the last place
(the number of doubles between the two, counted through zero) and the largest absolute
difference, each with its label. Usage: ulp_distance.py LINUX_DUMP WINDOWS_DUMP"""
import math
import struct
import sys


def ordinal(x):
    """Doubles in order as integers: adjacent doubles differ by one, -0 and +0 are equal."""
    (bits,) = struct.unpack("<q", struct.pack("<d", x))
    return bits if bits >= 0 else -(bits & 0x7FFFFFFFFFFFFFFF)


def main(linux_path, windows_path):
    widest_ulps = (0, None, None)
    widest_abs = (0.0, None, None)
    with open(linux_path) as linux, open(windows_path) as windows:
        for a, b in zip(linux, windows):
            group, label, x = a.split()
            y = b.split()[2]
            if x == y:
                continue
            u, v = float.fromhex(x), float.fromhex(y)
            if not (math.isfinite(u) and math.isfinite(v)):
                print("not finite on one side: %s: %s / %s" % (label, x, y))
                continue
            ulps = abs(ordinal(u) - ordinal(v))
            if ulps > widest_ulps[0]:
                widest_ulps = (ulps, label, (u, v))
            if abs(u - v) > widest_abs[0]:
                widest_abs = (abs(u - v), label, (u, v))
    if widest_ulps[1] is None:
        print("no result differs")
        return
    print("largest distance: %d units in the last place (%s: %r / %r)"
          % (widest_ulps[0], widest_ulps[1], *widest_ulps[2]))
    print("largest absolute difference: %.3g (%s: %r / %r)"
          % (widest_abs[0], widest_abs[1], *widest_abs[2]))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
