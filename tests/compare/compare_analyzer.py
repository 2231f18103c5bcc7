#!/usr/bin/env python3
"""The analyzer's outputs of the Linux build against dar4410.exe's, run by
compare_analyzer.sh: for each run its exit status and standard error, its JSON document
and its graph CSV. Everything must be identical, with one exception: a number that the
run-time's pow enters, which is every result computed from a Sellmeier fit (the fit,
what is evaluated from it, and what is derived from those), may differ by at most
MAX_ULPS units in the last place, the largest distance that tests/compare measured
between the two builds (docs/library.md, "Why may results differ from Linux in the last
bits?"). What the fit does not enter (the measured delays, the wavelengths, the reference,
the counts) must still be identical, as must every number of the quadratic fit and of the
attenuation.

Usage: compare_analyzer.py LINUX_DIR WINDOWS_DIR
(each holding NAME.status, NAME.err, NAME.json and, unless the run failed, NAME.csv for
every run NAME).
Prints each difference, then a summary with the largest distance; exits 1 on a
difference that is not allowed."""
import json
import math
import os
import struct
import sys

MAX_ULPS = 16384
SELLMEIER = {"sellmeier3", "sellmeier5"}
# Numbers that no fit enters, under a Sellmeier fit too.
FIT_FREE = {"wavelengthNm", "relativeDelayPsPerKm", "fittingRangeNm", "index", "fibreLengthKm",
            "lengthFactor", "scalePerDivision", "points", "kind", "combinations", "refits",
            "wavelengths", "wavelengthsTakingPart", "temperatureC", "takesPart"}


def ordinal(x):
    """Doubles in order as integers: adjacent doubles differ by one, -0 and +0 are equal."""
    (bits,) = struct.unpack("<q", struct.pack("<d", x))
    return bits if bits >= 0 else -(bits & 0x7FFFFFFFFFFFFFFF)


class Comparison:
    def __init__(self):
        self.failures = []
        self.differing = 0
        self.numbers = 0
        self.widest = (0, None)

    def number(self, where, a, b, pow_enters):
        self.numbers += 1
        if a == b and math.copysign(1.0, a) == math.copysign(1.0, b):
            return
        if isinstance(a, float) and isinstance(b, float) and math.isnan(a) and math.isnan(b):
            return
        if not (pow_enters and math.isfinite(a) and math.isfinite(b)):
            self.failures.append("%s: %r / %r" % (where, a, b))
            return
        ulps = abs(ordinal(float(a)) - ordinal(float(b)))
        self.differing += 1
        if ulps > self.widest[0]:
            self.widest = (ulps, "%s: %r / %r" % (where, a, b))
        if ulps > MAX_ULPS:
            self.failures.append("%s: %r / %r, %d units in the last place apart (at most %d)"
                                 % (where, a, b, ulps, MAX_ULPS))

    def value(self, where, a, b, pow_enters, key=None):
        if isinstance(a, bool) or isinstance(b, bool) or isinstance(a, str) or a is None:
            if a != b or type(a) is not type(b):
                self.failures.append("%s: %r / %r" % (where, a, b))
        elif isinstance(a, (int, float)) and isinstance(b, (int, float)):
            self.number(where, a, b, pow_enters and key not in FIT_FREE)
        elif isinstance(a, dict) and isinstance(b, dict):
            if list(a) != list(b):
                self.failures.append("%s: members %s / %s" % (where, list(a), list(b)))
                return
            if a.get("approximation", {}).get("key") in SELLMEIER:
                pow_enters = True
            for k in a:
                self.value(where + "." + k, a[k], b[k], pow_enters and k not in FIT_FREE, k)
        elif isinstance(a, list) and isinstance(b, list):
            if len(a) != len(b):
                self.failures.append("%s: %d / %d items" % (where, len(a), len(b)))
                return
            for i, (x, y) in enumerate(zip(a, b)):
                self.value("%s[%d]" % (where, i), x, y, pow_enters, key)
        else:
            self.failures.append("%s: %r / %r" % (where, a, b))


def read(path):
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        return f.read()


def compare_csv(c, name, linux, windows, pow_enters):
    a, b = linux.splitlines(), windows.splitlines()
    if len(a) != len(b) or a[:1] != b[:1]:
        c.failures.append("%s.csv: header or row count differs" % name)
        return
    for row, (x, y) in enumerate(zip(a[1:], b[1:]), start=1):
        xs, ys = x.split(","), y.split(",")
        if len(xs) != len(ys) or xs[:2] != ys[:2]:
            c.failures.append("%s.csv row %d: %s / %s" % (name, row, x, y))
            continue
        for col in range(2, len(xs)):
            c.number("%s.csv row %d" % (name, row), float(xs[col]), float(ys[col]), pow_enters)


def main(linux_dir, windows_dir):
    c = Comparison()
    names = sorted(f[:-len(".status")] for f in os.listdir(linux_dir) if f.endswith(".status"))
    if not names:
        sys.exit("no runs in " + linux_dir)
    for name in names:
        for ext in ("status", "err"):
            x = read(os.path.join(linux_dir, name + "." + ext))
            y = read(os.path.join(windows_dir, name + "." + ext))
            if x != y:
                c.failures.append("%s.%s: %r / %r" % (name, ext, x, y))
        doc_a = json.loads(read(os.path.join(linux_dir, name + ".json")))
        doc_b = json.loads(read(os.path.join(windows_dir, name + ".json")))
        c.value(name, doc_a, doc_b, False)
        approximations = {r.get("dispersion", {}).get("approximation", {}).get("key")
                          for r in doc_a.get("results", [])}
        # A run that fails writes no file; then neither build may have written one.
        csv_a, csv_b = (os.path.join(d, name + ".csv") for d in (linux_dir, windows_dir))
        if os.path.exists(csv_a) != os.path.exists(csv_b):
            c.failures.append("%s.csv: written by one build only" % name)
        elif os.path.exists(csv_a):
            compare_csv(c, name, read(csv_a), read(csv_b), bool(approximations & SELLMEIER))
    for failure in c.failures:
        print("DIFFERS: " + failure)
    print("%d runs, %d numbers compared: %d differ, all where pow enters a Sellmeier fit"
          % (len(names), c.numbers, c.differing) if not c.failures else
          "%d runs, %d numbers compared: %d differences not allowed"
          % (len(names), c.numbers, len(c.failures)))
    if c.widest[1] is not None:
        print("largest distance: %d units in the last place (%s)" % c.widest)
    sys.exit(1 if c.failures else 0)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
