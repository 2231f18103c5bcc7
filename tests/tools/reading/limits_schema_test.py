#!/usr/bin/env python3
"""The limits files against schemas/limits.schema.json.

Every bundled limits file (limits/*.json) is valid and keeps the rules the schema cannot state;
the built-in categories carry their full source and the values of the project's reference, as
written below (the bounding curves computed here from the reference's formulas); a document
with every kind of limit is valid, and each one-fault change of it (a row of BAD_CASES) is
refused.

Usage: limits_schema_test.py SCHEMA LIMITS_DIR
Exit 0 when every check holds, 1 when one does not, 3 when python3-jsonschema is missing.
"""
import copy
import glob
import json
import math
import os
import re
import sys
from decimal import Decimal

try:
    import jsonschema
except ImportError:
    print("python3-jsonschema is not installed", file=sys.stderr)
    sys.exit(3)


# The kinds that hold over a band of wavelengths, fromNm to toNm.
BAND_KINDS = ("band", "minAbsDispersion", "maxAbsDispersion", "dispersionSpread")
# The most evaluation wavelengths a category may ask for, over all its limits.
MAX_EVALUATIONS = 20000


def evaluations(limit):
    """The wavelengths a check of the limit evaluates: one every 0.1 nm over a band, ends
    included, and each breakpoint of its curves; 1 for any other limit. The width is taken on
    the numbers as written (decimal), so that 1530.1 - 1530 is a tenth of a nanometre, not
    a binary approximation just below it."""
    if limit["kind"] not in BAND_KINDS:
        return 1
    width = Decimal(repr(limit["toNm"])) - Decimal(repr(limit["fromNm"]))
    steps = max(0, math.floor(width * 10) + 1)
    return steps + len(limit.get("lower", [])) + len(limit.get("upper", []))


def semantic_errors(document):
    """The rules of the schema's description that JSON Schema cannot express; a reader of a
    limits file refuses the file for any of them."""
    errors = []
    seen = set()
    for category in document.get("categories", []):
        name = category["name"]
        if name.casefold() in seen:
            errors.append(f"{name}: the name is given twice")
        seen.add(name.casefold())
        work = sum(evaluations(limit) for limit in category["limits"])
        if work > MAX_EVALUATIONS:
            errors.append(f"{name}: {work} evaluation wavelengths, at most {MAX_EVALUATIONS}")
        for index, limit in enumerate(category["limits"]):
            where = f"{name}: limit {index} ({limit['kind']})"
            if "min" in limit and "max" in limit and limit["min"] > limit["max"]:
                errors.append(f"{where}: min above max")
            if limit["kind"] in BAND_KINDS and not limit["fromNm"] < limit["toNm"]:
                errors.append(f"{where}: fromNm not below toNm")
            if limit["kind"] != "band":
                continue
            curves_sound = True
            for side in ("lower", "upper"):
                curve = limit.get(side)
                if curve is None:
                    continue
                wavelengths = [point[0] for point in curve]
                if any(a >= b for a, b in zip(wavelengths, wavelengths[1:])):
                    errors.append(f"{where}: {side} curve not strictly ascending")
                    curves_sound = False
                elif wavelengths[0] != limit["fromNm"] or wavelengths[-1] != limit["toNm"]:
                    errors.append(f"{where}: {side} curve does not span fromNm to toNm")
                    curves_sound = False
            if "lower" in limit and "upper" in limit and curves_sound:
                for nm in sorted({p[0] for p in limit["lower"]} | {p[0] for p in limit["upper"]}):
                    if interpolate(limit["lower"], nm) > interpolate(limit["upper"], nm):
                        errors.append(f"{where}: lower curve above the upper at {nm} nm")
    return errors


def interpolate(curve, nm):
    for (x0, y0), (x1, y1) in zip(curve, curve[1:]):
        if x0 <= nm <= x1:
            return y0 + (y1 - y0) * (nm - x0) / (x1 - x0)
    raise ValueError(f"{nm} nm outside the curve")


REFERENCE = ("DAR4410 project reference: Chromatic-dispersion limits of the ITU-T fibre "
             "categories (fibre-categories.md)")


def source(recommendation, edition, table=None):
    """What a category's values are taken from: the recommendation and edition, the table
    where its number and title were read, and the project's reference, which gives the values."""
    named = {"recommendation": recommendation, "edition": edition, "reference": REFERENCE}
    if table:
        named["table"] = table
    return named


# The two pieces of a bounding curve: 1460 to 1550 nm, and 1550 to 1625 nm.
PIECES = ((1460, 1550), (1550, 1625))
# One piece as the reference writes it, e.g. "7.00/90 · (λ − 1460) − 4.20": the rise over the
# run, the wavelength it is measured from, and the value there (minus signs are U+2212).
PIECE = re.compile(r"(\d+\.\d+)/(\d+) · \(λ − (\d+)\) ([+−]) (\d+\.\d+)")
# A breakpoint is an exact sum of the formula's constants (-4.20 + 7.00 = 2.80), which binary
# floating point computes only to within a rounding.
CURVE_TOLERANCE = 1e-9


def piece_at(text, nm):
    """The value of one piece of a formula at nm, ps/(nm km)."""
    rise, run, origin, sign, offset = PIECE.fullmatch(text).groups()
    return float(rise) * (nm - int(origin)) / int(run) + (-1 if sign == "−" else 1) * float(offset)


def breakpoints(pieces):
    """The curve's values at 1460, 1550 and 1625 nm, computed from the formula's pieces; at
    1550 nm both pieces must give the same value, or the curve is not one line joined there."""
    (first, second), ((start, joint), (_, end)) = pieces, PIECES
    if abs(piece_at(first, joint) - piece_at(second, joint)) > CURVE_TOLERANCE:
        raise ValueError(f"the pieces {pieces} do not meet at {joint} nm")
    return [[start, piece_at(first, start)], [joint, piece_at(first, joint)],
            [end, piece_at(second, end)]]


def band_from_formulas(dmin, dmax):
    """The band over 1460-1625 nm bounded by the curves Dmin and Dmax, each given as the
    reference's two formulas; the file writes the curves as their breakpoints and the formulas
    word for word."""
    def words(pieces):
        return "; ".join(f"{text} for {start} ≤ λ ≤ {end}" for text, (start, end) in zip(pieces, PIECES))
    return {"kind": "band", "fromNm": 1460, "toNm": 1625,
            "lower": breakpoints(dmin), "upper": breakpoints(dmax),
            "formula": f"Dmin: {words(dmin)}; Dmax: {words(dmax)}"}


def lambda0_s0(lambda0_min, lambda0_max, s0_max):
    return [{"kind": "lambda0", "min": lambda0_min, "max": lambda0_max},
            {"kind": "s0", "max": s0_max}]


def at_1550(d_min, d_max, s_min, s_max):
    def bounds(low, high):
        return {k: v for k, v in (("min", low), ("max", high)) if v is not None}
    return [{"kind": "dispersion", "wavelengthNm": 1550, **bounds(d_min, d_max)},
            {"kind": "slope", "wavelengthNm": 1550, **bounds(s_min, s_max)}]


# The built-in categories' values as the project's reference gives them (units nm, ps/(nm km),
# ps/(nm² km)): a category in limits/itu-t.json must appear here with the same source and
# limits, and each one here must be in the file. A value is added here, from the reference or
# the recommendation's table, at the same time as it is added to the file.
TABLES = {
    "G.652.A": (source("ITU-T G.652", "11/2009", 'Table 1 "G.652.A attributes"'),
                lambda0_s0(1300, 1324, 0.092)),
    "G.652.B": (source("ITU-T G.652", "11/2016", 'Table 1 "G.652.B attributes"'),
                lambda0_s0(1300, 1324, 0.092)),
    "G.652.C": (source("ITU-T G.652", "11/2009", 'Table 3 "G.652.C attributes"'),
                lambda0_s0(1300, 1324, 0.092)),
    "G.652.D": (source("ITU-T G.652", "11/2016", 'Table 2 "G.652.D attributes"'),
                lambda0_s0(1300, 1324, 0.092)),
    "G.653.A": (source("ITU-T G.653", "07/2010"),
                lambda0_s0(1500, 1600, 0.085) +
                [{"kind": "maxAbsDispersion", "fromNm": 1525, "toNm": 1575, "maxAbs": 3.5}]),
    "G.654.A": (source("ITU-T G.654", "03/2020"), at_1550(None, 20, None, 0.070)),
    "G.654.C": (source("ITU-T G.654", "03/2020"), at_1550(None, 20, None, 0.070)),
    "G.654.D": (source("ITU-T G.654", "03/2020"), at_1550(None, 23, None, 0.070)),
    "G.654.E": (source("ITU-T G.654", "03/2020"), at_1550(17, 23, 0.050, 0.070)),
    "G.655.C": (source("ITU-T G.655", "11/2009"),
                [{"kind": "minAbsDispersion", "fromNm": 1530, "toNm": 1565, "minAbs": 1.0},
                 {"kind": "maxAbsDispersion", "fromNm": 1530, "toNm": 1565, "maxAbs": 10.0},
                 {"kind": "dispersionSpread", "fromNm": 1530, "toNm": 1565, "maxSpread": 5.0}]),
    "G.655.D": (source("ITU-T G.655", "11/2009"),
                [band_from_formulas(
                    dmin=("7.00/90 · (λ − 1460) − 4.20", "2.80/75 · (λ − 1550) + 2.80"),
                    dmax=("2.91/90 · (λ − 1460) + 3.29", "5.06/75 · (λ − 1550) + 6.20"))]),
    "G.655.E": (source("ITU-T G.655", "11/2009"),
                [band_from_formulas(
                    dmin=("5.42/90 · (λ − 1460) + 0.64", "3.30/75 · (λ − 1550) + 6.06"),
                    dmax=("4.65/90 · (λ − 1460) + 4.66", "4.12/75 · (λ − 1550) + 9.31"))]),
    "G.656": (source("ITU-T G.656", "07/2010"),
              [band_from_formulas(
                  dmin=("2.60/90 · (λ − 1460) + 1.00", "0.98/75 · (λ − 1550) + 3.60"),
                  dmax=("4.68/90 · (λ − 1460) + 4.60", "4.72/75 · (λ − 1550) + 9.28"))]),
    "G.657.A1": (source("ITU-T G.657", "11/2016"), lambda0_s0(1300, 1324, 0.092)),
    "G.657.A2": (source("ITU-T G.657", "11/2016"), lambda0_s0(1300, 1324, 0.092)),
    "G.657.B2": (source("ITU-T G.657", "11/2016"), lambda0_s0(1250, 1350, 0.110)),
    "G.657.B3": (source("ITU-T G.657", "11/2016"), lambda0_s0(1250, 1350, 0.110)),
}


def differences(written, recorded):
    """Where a category's limits in the file differ from the recorded ones: every member
    exactly, the curves' breakpoints to within CURVE_TOLERANCE; a limit's note (a remark of
    the file's) is not compared."""
    if len(written) != len(recorded):
        return [f"{len(written)} limits, {len(recorded)} recorded"]
    found = []
    for index, (mine, theirs) in enumerate(zip(written, recorded)):
        mine = {k: v for k, v in mine.items() if k != "note"}
        if mine.keys() != theirs.keys():
            found.append(f"limit {index}: members {sorted(mine)}, recorded {sorted(theirs)}")
            continue
        for key, value in theirs.items():
            if key in ("lower", "upper"):
                same = (len(mine[key]) == len(value) and all(
                    a[0] == b[0] and abs(a[1] - b[1]) <= CURVE_TOLERANCE
                    for a, b in zip(mine[key], value)))
            else:
                same = mine[key] == value
            if not same:
                found.append(f"limit {index}: {key} {mine[key]!r}, recorded {value!r}")
    return found


# A document with one limit of every kind, every member used once. The numbers are arbitrary
# test values, not any recommendation's.
GOOD = {
    "format": "dar4410-limits",
    "version": 1,
    "categories": [
        {
            "name": "Example cable requirements",
            "source": {"recommendation": "Example cable requirements", "edition": "rev. 1",
                       "reference": "an example reference"},
            "limits": [
                {"kind": "lambda0", "min": 1300, "max": 1324},
                {"kind": "s0", "max": 0.1},
                {"kind": "dispersion", "wavelengthNm": 1550, "max": 18},
                {"kind": "slope", "wavelengthNm": 1550, "min": 0.05, "max": 0.07},
                {"kind": "totalDispersion", "wavelengthNm": 1550, "max": 450},
                {"kind": "band", "fromNm": 1460, "toNm": 1625,
                 "lower": [[1460, 1.0], [1550, 3.0], [1625, 4.5]],
                 "upper": [[1460, 4.0], [1625, 10.0]],
                 "formula": "D(1460) between 1.0 and 4.0",
                 "note": "the upper curve is a line over the band, written as its two end points"},
                {"kind": "minAbsDispersion", "fromNm": 1530, "toNm": 1565, "minAbs": 1.0},
                {"kind": "maxAbsDispersion", "fromNm": 1530, "toNm": 1565, "maxAbs": 10.0},
                {"kind": "dispersionSpread", "fromNm": 1530, "toNm": 1565, "maxSpread": 5.0},
            ],
        },
        {
            "name": "Upper curve only",
            "source": {"recommendation": "Example"},
            "limits": [{"kind": "band", "fromNm": 1530, "toNm": 1565,
                        "upper": [[1530, 20], [1565, 22]]}],
        },
        {
            # Exactly the most work a category may ask for: 14001 wavelengths over 600-2000 nm
            # and the curve's 2 breakpoints, 5997 over 600-1199.6 nm.
            "name": "At the bound of work",
            "source": {"recommendation": "Example"},
            "limits": [{"kind": "band", "fromNm": 600, "toNm": 2000, "lower": [[600, -10], [2000, 10]]},
                       {"kind": "minAbsDispersion", "fromNm": 600, "toNm": 1199.6, "minAbs": 0.1}],
        },
    ],
    "notIncluded": [{"name": "Something", "reason": "not found at its source"}],
}


def limit(document, index):
    return document["categories"][0]["limits"][index]


def without(key):
    return lambda d, k=key: d.pop(k)


# Each row: what is wrong, how to make it from GOOD, and whether the schema (True) or the
# rules beyond it (False) must refuse it.
BAD_CASES = [
    ("no format", without("format"), True),
    ("another format", lambda d: d.update(format="dar4410-measurement"), True),
    ("version 2", lambda d: d.update(version=2), True),
    ("no categories", without("categories"), True),
    ("a member the format does not know", lambda d: d.update(categorys=[]), True),
    ("a category without a name", lambda d: d["categories"][0].pop("name"), True),
    ("an empty name", lambda d: d["categories"][0].update(name=""), True),
    ("a category without a source", lambda d: d["categories"][0].pop("source"), True),
    ("a source without its document", lambda d: d["categories"][0]["source"].pop("recommendation"), True),
    ("a category without a limit", lambda d: d["categories"][0].update(limits=[]), True),
    ("an unknown kind", lambda d: limit(d, 0).update(kind="lambdaZero"), True),
    ("a limit without a kind", lambda d: limit(d, 0).pop("kind"), True),
    ("a misspelt bound (maxx)", lambda d: limit(d, 2).update(maxx=limit(d, 2).pop("max")), True),
    ("λ0 with neither min nor max", lambda d: [limit(d, 0).pop(k) for k in ("min", "max")], True),
    ("λ0 at 0 nm", lambda d: limit(d, 0).update(min=0), True),
    ("λ0 negative", lambda d: limit(d, 0).update(min=-1300), True),
    ("a bound written as text", lambda d: limit(d, 1).update(max="0.1"), True),
    ("dispersion without its wavelength", lambda d: limit(d, 2).pop("wavelengthNm"), True),
    ("dispersion with neither min nor max", lambda d: limit(d, 2).pop("max"), True),
    ("slope with a band's member", lambda d: limit(d, 3).update(fromNm=1500), True),
    ("a band with neither curve", lambda d: [limit(d, 5).pop(k) for k in ("lower", "upper")], True),
    ("a band without fromNm", lambda d: limit(d, 5).pop("fromNm"), True),
    ("a curve of one point", lambda d: limit(d, 5).update(upper=[[1460, 4.0]]), True),
    ("a breakpoint of three numbers", lambda d: limit(d, 5)["lower"].__setitem__(0, [1460, 1.0, 2.0]), True),
    ("a breakpoint as an object", lambda d: limit(d, 5)["lower"].__setitem__(0, {"nm": 1460, "d": 1.0}), True),
    ("|D| bound negative", lambda d: limit(d, 6).update(minAbs=-1), True),
    ("|D| without minAbs", lambda d: limit(d, 6).pop("minAbs"), True),
    ("|D| at most, without maxAbs", lambda d: limit(d, 7).pop("maxAbs"), True),
    ("a spread negative", lambda d: limit(d, 8).update(maxSpread=-1), True),
    ("a spread without maxSpread", lambda d: limit(d, 8).pop("maxSpread"), True),
] + [
    # Micrometres where nanometres are meant, in every place a wavelength is written.
    (f"a wavelength of 1.55 in {member}", lambda d, i=index, m=member: limit(d, i).update({m: 1.55}), True)
    for index, member in ((2, "wavelengthNm"), (6, "fromNm"), (7, "toNm"), (0, "min"), (0, "max"))
] + [
    ("a breakpoint at 1.55 nm", lambda d: limit(d, 5)["upper"].__setitem__(0, [1.55, 4.0]), True),
    ("a left-out category without its reason", lambda d: d["notIncluded"][0].pop("reason"), True),
    ("the same name twice, other case", lambda d: d["categories"][1].update(name="EXAMPLE cable requirements"), False),
    ("min above max", lambda d: limit(d, 0).update(min=1330), False),
] + [
    (f"a {kind} band from above its end", lambda d, i=index: limit(d, i).update(fromNm=1570), False)
    for index, kind in ((6, "|D| at least"), (7, "|D| at most"), (8, "spread"))
] + [
    ("a curve going back", lambda d: limit(d, 5).update(lower=[[1460, 1.0], [1625, 3.0], [1550, 4.5]]), False),
    ("a curve ending short of toNm", lambda d: limit(d, 5).update(upper=[[1460, 4.0], [1600, 10.0]]), False),
    ("a curve starting after fromNm", lambda d: limit(d, 5).update(lower=[[1470, 1.0], [1625, 4.5]]), False),
    # Between the upper curve's two end points, not at a breakpoint of its own: 4.0 + 6.0 *
    # 90/165 = 7.27 at 1550 nm, below the lower curve's 8.0 there.
    ("the lower curve above the upper at a breakpoint of the other",
     lambda d: limit(d, 5).update(lower=[[1460, 1.0], [1550, 8.0], [1625, 4.5]]), False),
    # One evaluation over the bound, each way a limit adds to the work.
    ("a category 0.1 nm wider than the bound of work",
     lambda d: d["categories"][2]["limits"][1].update(toNm=1199.7), False),
    ("a category one breakpoint over the bound of work",
     lambda d: d["categories"][2]["limits"][0]["lower"].insert(1, [1300, 0]), False),
    ("a category one limit at a wavelength over the bound of work",
     lambda d: d["categories"][2]["limits"].append({"kind": "s0", "max": 0.1}), False),
]


def main():
    schema_path, limits_dir = sys.argv[1], sys.argv[2]
    with open(schema_path) as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    failures = []

    def refusals(document):
        return [f"{e.json_path}: {e.message}" for e in validator.iter_errors(document)]

    # The built-in categories, and the examples of a customer's own limits beside them.
    bundled = sorted(glob.glob(os.path.join(limits_dir, "*.json")) +
                     glob.glob(os.path.join(limits_dir, "examples", "*.json")))
    if not bundled:
        failures.append(f"no limits file in {limits_dir}")
    for path in bundled:
        with open(path) as f:
            document = json.load(f)
        for message in refusals(document) + semantic_errors(document):
            failures.append(f"{path}: {message}")
        # Its "$schema", relative to the file, names the schema: the tree and the installed
        # package keep limits/ and schemas/ side by side so that an editor finds it.
        named = os.path.join(os.path.dirname(path), document.get("$schema", ""))
        if not os.path.isfile(named) or not os.path.samefile(named, schema_path):
            failures.append(f"{path}: $schema {document.get('$schema')!r} does not name {schema_path}")

    with open(os.path.join(limits_dir, "itu-t.json")) as f:
        builtin = json.load(f)
    names = set()
    for category in builtin["categories"]:
        name = category["name"]
        names.add(name)
        # Every value comes from the recommendation's table or from the reference, named.
        given = category["source"].keys()
        missing = {"recommendation", "edition", "url"} - given
        if missing or not {"table", "reference"} & given:
            failures.append(f"itu-t.json: {name}: source without "
                            f"{', '.join(sorted(missing) or ['table or reference'])}")
        if name not in TABLES:
            failures.append(f"itu-t.json: {name}: not in the test's table of recorded values")
            continue
        recorded_source, recorded_limits = TABLES[name]
        # Where the values come from; the address and the remark are the file's own.
        written_source = {k: v for k, v in category["source"].items() if k not in ("url", "note")}
        if written_source != recorded_source:
            failures.append(f"itu-t.json: {name}: source {written_source}, recorded {recorded_source}")
        for message in differences(category["limits"], recorded_limits):
            failures.append(f"itu-t.json: {name}: {message}")
    for name in TABLES.keys() - names:
        failures.append(f"itu-t.json: {name} is recorded here but missing from the file")
    order = [category["name"] for category in builtin["categories"]]
    if order != [name for name in TABLES if name in names]:
        failures.append(f"itu-t.json: the categories are not in the recorded order: {order}")
    for entry in builtin.get("notIncluded", []):
        if entry["name"] in names:
            failures.append(f"itu-t.json: {entry['name']} both included and left out")

    for message in refusals(GOOD) + semantic_errors(GOOD):
        failures.append(f"the valid sample is refused: {message}")
    for what, change, by_schema in BAD_CASES:
        document = copy.deepcopy(GOOD)
        change(document)
        by_rules = semantic_errors(document) if not refusals(document) else []
        if by_schema and not refusals(document):
            failures.append(f"the schema accepts {what}")
        elif not by_schema and (refusals(document) or not by_rules):
            failures.append(f"{what}: not refused by the rules beyond the schema alone")

    for message in failures:
        print(message, file=sys.stderr)
    print(f"{len(bundled)} limits files, {len(BAD_CASES)} malformed samples, "
          f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
