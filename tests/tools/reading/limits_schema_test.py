#!/usr/bin/env python3
"""The limits files against schemas/limits.schema.json.

Every bundled limits file (limits/*.json) is valid and keeps the rules the schema cannot state;
the built-in categories carry their full source and the values of their recommendation's table,
as written below; a document with every kind of limit is valid, and each one-fault change of it
(a row of BAD_CASES) is refused.

Usage: limits_schema_test.py SCHEMA LIMITS_DIR
Exit 0 when every check holds, 1 when one does not, 3 when python3-jsonschema is missing.
"""
import copy
import glob
import json
import os
import sys

try:
    import jsonschema
except ImportError:
    print("python3-jsonschema is not installed", file=sys.stderr)
    sys.exit(3)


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
        for index, limit in enumerate(category["limits"]):
            where = f"{name}: limit {index} ({limit['kind']})"
            if "min" in limit and "max" in limit and limit["min"] > limit["max"]:
                errors.append(f"{where}: min above max")
            if limit["kind"] in ("band", "minAbsDispersion") and not limit["fromNm"] < limit["toNm"]:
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


# The built-in categories' values as their recommendation's table gives them: a category in
# limits/itu-t.json must appear here with the same source and limits, and each one here must
# be in the file. Empty until a table has been read at its source (limits/SOURCES.md says
# what was looked for and not found); a value is added here, from the table, at the same time
# as it is added to the file.
TABLES = {}

# A document with one limit of every kind, every member used once. The numbers are arbitrary
# test values, not any recommendation's.
GOOD = {
    "format": "dar4410-limits",
    "version": 1,
    "categories": [
        {
            "name": "Example cable requirements",
            "source": {"recommendation": "Example cable requirements", "edition": "rev. 1"},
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
            ],
        },
        {
            "name": "Upper curve only",
            "source": {"recommendation": "Example"},
            "limits": [{"kind": "band", "fromNm": 1530, "toNm": 1565,
                        "upper": [[1530, 20], [1565, 22]]}],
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
    ("a left-out category without its reason", lambda d: d["notIncluded"][0].pop("reason"), True),
    ("the same name twice, other case", lambda d: d["categories"][1].update(name="EXAMPLE cable requirements"), False),
    ("min above max", lambda d: limit(d, 0).update(min=1330), False),
    ("a |D| band from above its end", lambda d: limit(d, 6).update(fromNm=1570), False),
    ("a curve going back", lambda d: limit(d, 5).update(lower=[[1460, 1.0], [1625, 3.0], [1550, 4.5]]), False),
    ("a curve ending short of toNm", lambda d: limit(d, 5).update(upper=[[1460, 4.0], [1600, 10.0]]), False),
    ("a curve starting after fromNm", lambda d: limit(d, 5).update(lower=[[1470, 1.0], [1625, 4.5]]), False),
    # Between the upper curve's two end points, not at a breakpoint of its own: 4.0 + 6.0 *
    # 90/165 = 7.27 at 1550 nm, below the lower curve's 8.0 there.
    ("the lower curve above the upper at a breakpoint of the other",
     lambda d: limit(d, 5).update(lower=[[1460, 1.0], [1550, 8.0], [1625, 4.5]]), False),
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
        missing = {"recommendation", "edition", "table", "url"} - category["source"].keys()
        if missing:
            failures.append(f"itu-t.json: {name}: source without {', '.join(sorted(missing))}")
        if name not in TABLES:
            failures.append(f"itu-t.json: {name}: not in the test's table of recorded values")
        elif {"source": category["source"], "limits": category["limits"]} != TABLES[name]:
            failures.append(f"itu-t.json: {name}: differs from the recorded table")
    for name in TABLES.keys() - names:
        failures.append(f"itu-t.json: {name} is recorded here but missing from the file")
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
