#!/usr/bin/env python3
"""Seed inputs of the analyzer's fuzz targets, made from the bundled examples, limits/ and the
files of fuzz/analyzer_seeds/ and fuzz/side_seeds/ behind each target's option bytes (their
meaning is at the top of each fuzz/NAME_fuzz.cpp). Usage: make_seeds.py TARGET FOLDER."""
import glob
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def read(path):
    with open(os.path.join(ROOT, path), "rb") as f:
        return f.read()


def measurements():
    """Every measurement file: the examples and the hostile seeds, by name."""
    paths = sorted(glob.glob(os.path.join(ROOT, "examples", "*.json")))
    paths += sorted(glob.glob(os.path.join(ROOT, "fuzz", "analyzer_seeds", "*.json")))
    return [(os.path.basename(p)[: -len(".json")], read(p)) for p in paths]


def dispersion():
    return [(n, t) for n, t in measurements() if not n.startswith("attenuation")]


def analyzer():
    # Byte 0: command, check, approximation, graph, axis; byte 1: scale; byte 2: level
    # wavelengths; byte 3: bits 1 and 3, the file's name, bit 2, the HTML report too.
    headers = [b"\x00\x00\x00\x00", b"\x02\x00\x00\x01", b"\x56\x03\x01\x03", b"\x9e\x08\x04\x00",
               b"\x02\x00\x01\x04", b"\x46\x02\x00\x06", b"\x02\x00\x00\x08", b"\x00\x00\x00\x0e"]
    for name, text in measurements():
        sa = 1 if name.startswith("attenuation") else 0
        for n, header in enumerate(headers):
            yield f"{name}-{n}", bytes([header[0] | sa]) + header[1:] + text


def side_files():
    # Byte 0: bit 0, a route file; bit 1, a limits file's category picked by name.
    yield "route", (b'\x01{"format": "dar4410-route", "version": 1, "description": "two spans",\n'
                    b' "spans": [{"file": "smf-25km.json"}, {"file": "nzdsf-50km.json", '
                    b'"lengthKm": 49.5}]}\n')
    paths = ["limits/itu-t.json"] + sorted(glob.glob(os.path.join(ROOT, "limits", "examples", "*.json")))
    paths += sorted(glob.glob(os.path.join(ROOT, "fuzz", "side_seeds", "limits-*.json")))
    for path in paths:
        text = read(path)
        for header in (b"\x00", b"\x02"):
            yield os.path.basename(path)[: -len(".json")] + "-" + header.hex(), header + text


def compare():
    # Byte 0: approximation, levels, rule, delay uncertainty; byte 1: tolerances; byte 2:
    # temperature threshold and names.
    files = dispersion()
    headers = [b"\x00\x00\x00", b"\x04\x05\x05", b"\x24\x01\x02", b"\x44\x03\xe1", b"\x08\x07\x00",
               b"\x00\x04\x90"]
    for i, (name, text) in enumerate(files):
        later = files[(i + 1) % len(files)][1]
        for n, header in enumerate(headers):
            yield f"{name}-{n}", header + text + b"\0" + (text if n % 2 == 0 else later)


def route():
    # Byte 0: approximation, levels, rule, delay uncertainty, graph; byte 1: budgets; byte 2:
    # route file and its lengths, names.
    files = dispersion()
    headers = [b"\x00\x00\x00", b"\x84\x04\x1f", b"\xa4\x01\x03", b"\x40\x03\x60", b"\x80\x07\x0b"]
    for i, (name, text) in enumerate(files):
        spans = [text] + [files[(i + k) % len(files)][1] for k in (1, 2)]
        for n, header in enumerate(headers):
            yield f"{name}-{n}", header + b"\0".join(spans[: 1 + n % 3])


def statistics():
    # Byte 0: checks, levels, rule, delay uncertainty, report; byte 1: max-rms, pages, paper;
    # byte 2: a job file first, names.
    files = dispersion()
    job = read("fuzz/side_seeds/job-every-member.json")
    headers = [b"\x01\x00\x00", b"\x83\x14\x01", b"\x02\x00\x02", b"\xa1\x25\x05", b"\xc3\x08\x00"]
    for i, (name, text) in enumerate(files):
        batch = [text] + [files[(i + k) % len(files)][1] for k in (1, 2, 3)]
        for n, header in enumerate(headers):
            parts = ([job] if header[2] & 1 else []) + batch[: 1 + n % 4]
            yield f"{name}-{n}", header + b"\0".join(parts)


def limits():
    # Byte 0: category by name, command, levels, rule, delay uncertainty, report; byte 1:
    # max-rms, names. Then the limits file, then the measurements.
    files = measurements()
    limits = [("customer", b"\x01", read("limits/examples/customer-limits.json")),
              ("every-form", b"\x01", read("fuzz/side_seeds/limits-every-form.json"))]
    headers = [b"\x00\x00", b"\x80\x04", b"\xa4\x01", b"\xc0\x0a"]
    for lname, pickByName, ltext in limits:
        for i, (name, text) in enumerate(files):
            sa = 2 if name.startswith("attenuation") else 0
            other = files[(i + 1) % len(files)][1]
            for n, header in enumerate(headers):
                first = bytes([header[0] | pickByName[0] | sa]) + header[1:]
                yield f"{lname}-{name}-{n}", first + ltext + b"\0" + text + (b"\0" + other if n % 2 else b"")


def cli():
    # Byte 0: the command's index among the parser's, 0xff none (the words are the input's).
    lines = [
        ["cd", "--at=1310,1550", "--check", "g652d", "--decision-rule", "guarded",
         "--delay-uncertainty", "2.5", "--max-rms", "0.5", "-j", "4", "--json", "a.json"],
        ["cd", "--limits", "l.json", "--limits-category", "Example cable requirements",
         "--job", "job.json", "--summary-csv", "s.csv", "--stats-csv", "st.csv", "a.json", "b.json"],
        ["cd", "--check", "auto", "--plot", "g.SVG", "--scale", "0.5", "--axis", "frequency",
         "--graph", "slope", "--aprox", "sellmeier5", "--", "-x.json"],
        ["sa", "--at", "1310", "--at", "1550", "-o", "-", "--csv", "c.csv", "-q", "a.json"],
        ["report", "--check", "g652d,G.655.C", "--pages", "failing", "--pdf", "r.pdf", "--paper",
         "LETTER", "-o", "r.html", "--files-from", "-"],
        ["compare", "--tolerance", "lambda0=0.5,s0=0.002,d=0.1,d1550=0.05", "--decision-rule",
         "simple", "--max-temperature-difference", "3", "--html", "c.html", "e.json", "l.json"],
        ["compare", "--earlier-from", "e.txt", "--later-from", "l.txt", "--csv", "c.csv"],
        ["route", "--max-total", "c=1700,l=1900,1550=1700", "--at", "1550", "--plot", "r.svg",
         "a.json", "b.json"],
        ["route", "--route-file", "r.json", "--delay-uncertainty", "1e9", "--json"],
        ["simulate", "--measure", "both", "--lambda0", "1312", "--wavelengths", "1310,1490,1550,1625",
         "--takes-part", "1,1,0,1", "--date", "2026-03-14T09:30:00Z", "--temperature", "-40",
         "--sa-from", "1200", "--sa-to", "1650", "--sa-step", "10", "-o", "m.json"],
        ["help", "route"],
        ["--version"],
        ["cd", "--jobs", "0x2", "--at", "1550,,1310", "--chek", "g652d"],
        ["dc", "a.json"],
    ]
    for n, words in enumerate(lines):
        yield f"line-{n}", b"\xff" + b"\0".join(w.encode() for w in words)
    # The same commands by index, their options by the parser's own index.
    for command in range(6):
        for n in range(4):
            words = [bytes([1, n * 7 + k]) + (b"=1550" if k % 2 else b"") for k in range(3)]
            yield f"indexed-{command}-{n}", bytes([command]) + b"\0".join(words + [b"a.json"])


TARGETS = {"analyzer": analyzer, "side_files": side_files, "compare": compare, "route": route,
           "statistics": statistics, "limits": limits, "cli": cli}

if __name__ == "__main__":
    target, folder = sys.argv[1], sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    for name, data in TARGETS[target]():
        with open(os.path.join(folder, name), "wb") as seed:
            seed.write(data)
