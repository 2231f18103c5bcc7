#!/usr/bin/env python3
"""The HTML report in a real browser (headless Chromium), with poppler's pdfinfo and
pdftotext for its printed form.

The report of the bundled examples as docs/report.md makes it, then one of them with a file
whose fit fails, a file that is not valid JSON and a file whose name and description hold
markup. It checks that:
- docs/report.md's command, `report examples/*.json --check g652d`, reports every bundled
  measurement (and nothing else) and exits with status 3 for the one that fails the check;
- the summary table in the DOM holds, for every file, the values of the JSON output of
  the same run (cd --json, sa --json), the fibre identifier, RMS residual and the
  marker-resolution +- of lambda0 included, and every failed file as a row with its reason;
- the page requests nothing (none of its requests in Chromium's network log, no
  reference to anything outside it in its text);
- a screenshot is not blank and shows the plots' curves and points;
- printed on Letter and on A4, at full size (not shrunk to fit something too wide), each
  fibre starts a page, the page count is one summary page plus one page per file, and each
  fibre's last graph is on its own page;
- printed, no word is broken inside (every word of the printed text is one of the page's),
  and the graphs' labels print at least as large as the tables' text;
- a customer's limits with a band: the band's curves and worst point on the dispersion
  graph, the extrapolated stretches shaded, in a screenshot, the band zoomed on a figure of
  its own whose labels print as large as the tables', and each fibre still on a page; three
  band limits over one span (G.655.C) on one zoomed figure, the fibre on one page;
- the markup from the file shows as text and no script runs;
- with SOURCE_DATE_EPOCH the report is the same byte for byte, dated from it;
- `report --pdf` of the bundled examples on A4 and Letter: the paper asked for, as many pages
  as this test's own print of the page gives (the summary's, then one per file), its text
  searchable (every fibre's name and the verdicts), the page of -o beside it unchanged; a
  browser that fails or runs past its time limit leaves the target as it was.

Usage: report_browser_test.py ANALYZER EXAMPLES_DIR
"""
import glob
import html.parser
import json
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

BROWSER_SECONDS = 90  # each browser run is stopped after this long
EPOCH = "1766577600"  # 2025-12-24 12:00:00 UTC
HOSTILE = '<script>document.body.setAttribute("data-ran", "yes")</script><b>bold</b> & "quoted"'

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message, file=sys.stderr)


def run(args, env=None, timeout=BROWSER_SECONDS):
    return subprocess.run(args, capture_output=True, timeout=timeout, env=env)


def find_tool(*names):
    for name in names:
        path = shutil.which(name)
        if path:
            return path
    sys.exit("error: none of %s found (Debian's chromium and poppler-utils)" % ", ".join(names))


class Browser:
    def __init__(self, workdir):
        self.exe = find_tool("chromium", "chromium-browser")
        self.profile = os.path.join(workdir, "profile")
        self.workdir = workdir

    def run(self, page, *flags):
        args = [self.exe, "--headless", "--disable-gpu", "--no-first-run",
                "--user-data-dir=" + self.profile, "--hide-scrollbars"]
        if os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium refuses to start as root otherwise
        args += list(flags) + ["file://" + os.path.abspath(page)]
        result = run(args)
        if result.returncode != 0:
            sys.exit("error: chromium failed: " + result.stderr.decode(errors="replace")[-2000:])
        return result.stdout.decode()

    def requests(self, page):
        """URLs the page itself asked for, from the network log (the browser's own
        background requests belong to no file:// page and are left out)."""
        log = os.path.join(self.workdir, "net.json")
        self.run(page, "--log-net-log=" + log, "--dump-dom")
        data = json.load(open(log))
        start = data["constants"]["logEventTypes"]["URL_REQUEST_START_JOB"]
        urls = []
        for event in data["events"]:
            params = event.get("params", {})
            if event["type"] == start and "file://" in params.get("network_isolation_key", ""):
                urls.append(params["url"])
        return urls


class Dom(html.parser.HTMLParser):
    """The rows of the summary table, the elements by tag, and the text of the page."""

    def __init__(self, text):
        super().__init__(convert_charrefs=True)
        self.rows, self.tags, self.body, self.texts = [], {}, {}, []
        self.stack, self.row, self.in_summary = [], None, False
        self.feed(text)

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        self.tags[tag] = self.tags.get(tag, 0) + 1
        if tag == "body":
            self.body = attrs
        if tag == "table" and "summary" in attrs.get("class", ""):
            self.in_summary = True
        if self.in_summary and tag == "tr" and "data-file" in attrs:
            self.row = {"file": attrs["data-file"], "status": attrs["data-status"], "values": []}
            self.rows.append(self.row)
        # A row's failure and warnings, on a line of their own under it, are the row's.
        if self.in_summary and tag == "tr" and "data-notes-for" in attrs:
            self.row = next(r for r in self.rows if r["file"] == attrs["data-notes-for"])
        quantity = attrs.get("data-quantity")
        if self.row is not None and quantity:
            self.row["values"].append([quantity, attrs, ""])
        if tag not in ("meta", "br", "hr", "img", "input", "link", "wbr"):  # no end tag
            self.stack.append((tag, quantity is not None and self.row is not None))

    def handle_endtag(self, tag):
        if any(t == tag for t, _ in self.stack):
            while self.stack.pop()[0] != tag:
                pass
        if tag == "tr":
            self.row = None
        if tag == "table":
            self.in_summary = False

    def handle_data(self, data):
        self.texts.append(data)
        if self.row is not None and self.row["values"] and any(q for _, q in self.stack):
            self.row["values"][-1][2] += data

    def values(self, row, quantity):
        return [v for q, v, _ in row["values"] if q == quantity]

    def text_of(self, row, quantity):
        return [t for q, _, t in row["values"] if q == quantity]


def number(attrs):
    return float(attrs["data-value"])


def compare_dispersion(dom, row, result):
    """One summary row against the file's object in cd --json."""
    name = row["file"]
    check(dom.text_of(row, "description") == [result["description"]], name + ": description")
    if result["status"] == "invalid":
        check(row["status"] == "invalid", name + ": row status")
        check(dom.text_of(row, "error") == ["Not read: " + result["error"]], name + ": reason")
        return
    cd = result["dispersion"]
    check(row["status"] == result["status"], name + ": row status")
    check([number(v) for v in dom.values(row, "fibreLengthKm")] ==
          [cd["reference"]["fibreLengthKm"]], name + ": length")
    check([v["data-key"] for v in dom.values(row, "approximation")] ==
          [cd["approximation"]["key"]], name + ": model")
    zero = cd.get("zeroDispersion")
    check([number(v) for v in dom.values(row, "zeroDispersionWavelength")] ==
          ([zero["wavelengthNm"]] if zero else []), name + ": lambda0")
    check([number(v) for v in dom.values(row, "zeroDispersionSlope")] ==
          ([zero["slopePsPerNm2Km"]] if zero else []), name + ": S0")
    levels = cd.get("levels", [])
    check([(float(v["data-at"]), number(v)) for v in dom.values(row, "dispersion")] ==
          [(l["wavelengthNm"], l["dispersionPsPerNmKm"]) for l in levels], name + ": dispersion")
    check([(float(v["data-at"]), number(v)) for v in dom.values(row, "totalDispersion")] ==
          [(l["wavelengthNm"], l["totalDispersionPsPerNm"]) for l in levels],
          name + ": total dispersion")
    for limit in cd["check"]["limits"]:
        cells = dom.values(row, "check." + limit["quantity"])
        check([c.get("data-pass") for c in cells] == [json.dumps(limit["pass"])],
              name + ": check of " + limit["quantity"])
    check(dom.text_of(row, "warning") == cd["warnings"], name + ": warnings")
    # The fibre's identifier names the row; the fit quality and the spread of marker
    # resolution are the analyzer's, as cd reports them.
    identifier = result.get("fibre", {}).get("identifier")
    check(dom.text_of(row, "fibre.identifier") == ([identifier] if identifier else []),
          name + ": fibre identifier")
    quality = cd.get("fitQuality")
    check([number(v) for v in dom.values(row, "rmsResidual")] ==
          ([quality["rmsResidualPsPerKm"]] if quality else []), name + ": RMS residual")
    spread = cd.get("markerResolution", {})
    check([number(v) for v in dom.values(row, "markerResolution.zeroDispersionWavelength")] ==
          ([spread["zeroDispersionWavelengthNm"]["plusMinus"]]
           if spread.get("available") and zero else []), name + ": lambda0 +-")
    if result["status"] == "failed":
        check(dom.text_of(row, "error") == ["Failed: " + result["error"]], name + ": reason")


def read_png(path):
    """Rows of RGB(A) bytes of an 8-bit, non-interlaced PNG as Chromium writes it."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat = 8, []
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + length
    assert depth == 8 and ctype in (2, 6) and interlace == 0, "unexpected PNG kind"
    raw = zlib.decompress(b"".join(idat))
    bpp = 3 if ctype == 2 else 4
    stride = width * bpp
    prev, rows = bytearray(stride), []
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        line = bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 255
        elif kind == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, prev))
        elif kind == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = line[i - bpp] if i >= bpp else 0
                b, c = prev[i], prev[i - bpp] if i >= bpp else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return bpp, rows


def colour_counts(bpp, rows, targets):
    """Distinct colours, and the pixels within a small distance of each target."""
    near, counts = [0] * len(targets), {}
    for line in rows:
        for x in range(0, len(line), bpp):
            pixel = line[x:x + 3]
            counts[pixel] = counts.get(pixel, 0) + 1
    for pixel, n in counts.items():
        for k, (r, g, b) in enumerate(targets):
            if abs(pixel[0] - r) + abs(pixel[1] - g) + abs(pixel[2] - b) <= 40:
                near[k] += n
    return len(counts), near


def palette_colours(examples):
    """The palette's colours by their names (kCurve, ...), as RGB triples: the screenshots
    look for the colours the report draws with (tools/writers/palette.h)."""
    header = os.path.join(os.path.dirname(os.path.abspath(examples)), "tools", "writers",
                          "palette.h")
    colours = {}
    for name, value in re.findall(r'constexpr const char \*(k\w+) = "#([0-9a-fA-F]{6})";',
                                  open(header, encoding="utf-8").read()):
        colours[name] = tuple(int(value[i:i + 2], 16) for i in (0, 2, 4))
    return colours


def pdf_pages(pdf):
    info = run(["pdfinfo", pdf]).stdout.decode()
    pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
    size = re.search(r"^Page size:\s+(.*)$", info, re.M).group(1)
    texts = [run(["pdftotext", "-layout", "-f", str(p), "-l", str(p), pdf, "-"]).stdout.decode()
             for p in range(1, pages + 1)]
    return size, texts


def heading_width(pdf, word="Fibre"):
    """Width in points of the word that opens the first page's heading."""
    words = run(["pdftotext", "-bbox", "-f", "1", "-l", "1", pdf, "-"]).stdout.decode()
    found = re.search(r'<word xMin="([\d.]+)"[^>]*xMax="([\d.]+)"[^>]*>%s</word>' % word, words)
    return float(found.group(2)) - float(found.group(1)) if found else 0.0


def words(text):
    """The runs of letters and digits in a text."""
    return set(re.findall(r"[A-Za-z0-9]+", text))


def page_words(page_html):
    """Every word of the page's text, its <wbr> break opportunities joined up."""
    body = page_html[page_html.index("<body>"):].replace("<wbr>", "")
    return words(html.unescape(re.sub(r"<[^>]+>", " ", body)))


def broken_words(pdf, page_html):
    """Printed words that are not words of the page: the pieces of a word broken inside, or
    of labels printed over each other."""
    printed = run(["pdftotext", "-layout", pdf, "-"]).stdout.decode()
    return sorted(words(printed) - page_words(page_html))


def word_heights(pdf, word):
    """The heights in points of the word's boxes as poppler finds them in the PDF (the box of
    a word is its font's ascent to descent, in proportion to the type size)."""
    boxes = run(["pdftotext", "-bbox", pdf, "-"]).stdout.decode()
    return [float(m.group(2)) - float(m.group(1)) for m in re.finditer(
        r'<word [^>]*yMin="([\d.]+)"[^>]*yMax="([\d.]+)">' + re.escape(word) + "</word>", boxes)]


def type_sizes(pdf):
    """The printed size in points of the graphs' axis labels ("1700", the wavelength axis's
    end, which no table holds) and of the tables' text ("yes" of the measured wavelengths,
    10 px = 7.5 pt), both in the same face: the table's box height is 7.5 pt of type."""
    graph, table = word_heights(pdf, "1700"), word_heights(pdf, "yes")
    if not graph or not table:
        return 0.0, 0.0
    per_point = min(table) / 7.5
    return min(graph) / per_point, min(table) / per_point


def main():
    analyzer, examples = sys.argv[1], sys.argv[2]
    find_tool("pdfinfo")
    find_tool("pdftotext")
    work = tempfile.mkdtemp(prefix="dar4410-report-")
    try:
        test(analyzer, examples, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        sys.exit("%d check(s) failed" % len(failures))
    print("report browser tests passed")


def test(analyzer, examples, work):
    smf = json.load(open(os.path.join(examples, "smf-25km.json")))
    failing = json.loads(json.dumps(smf))
    failing["description"] = "two wavelengths taking part"
    failing["dispersion"]["takesPart"] = [True, True, False, False]
    hostile = json.loads(json.dumps(smf))
    hostile["description"] = HOSTILE
    files = {"failing.json": json.dumps(failing), "broken.json": '{"format": ',
             'markup <i>&amp; "name".json': json.dumps(hostile)}
    for name, text in files.items():
        open(os.path.join(work, name), "w").write(text)
    # The bundled examples as docs/report.md's command names them, a shell's sorted
    # examples/*.json: measurements only, one of which fails the check (exit status 3).
    bundled = sorted(glob.glob(os.path.join(examples, "*.json")))
    sa_file = os.path.join(examples, "attenuation-smf.json")
    env = dict(os.environ, SOURCE_DATE_EPOCH=EPOCH)
    page = os.path.join(work, "bundled.html")
    made = run([analyzer, "report"] + bundled + ["--check", "g652d", "-o", page], env=env)
    check(made.returncode == 3, "report of the bundled examples: exit status %d, not 3: %s" %
          (made.returncode, made.stderr.decode(errors="replace")))
    check(made.stderr.decode() == "dar4410: %s: fails the check against ITU-T G.652.D\n" %
          os.path.join(examples, "nzdsf-50km.json"), "report of the bundled examples: stderr")
    check([r["file"] for r in Dom(open(page, encoding="utf-8").read()).rows] == bundled,
          "report of the bundled examples: one row per measurement file")

    # Those, then a failing, a broken and a hostile file.
    every = bundled + [os.path.join(work, n) for n in files]
    cd_files = [f for f in every if f != sa_file]
    page = os.path.join(work, "report.html")
    made = run([analyzer, "report"] + every + ["--check", "g652d", "-o", page], env=env)
    cd = run([analyzer, "cd"] + cd_files + ["--check", "g652d", "--json"])
    sa = run([analyzer, "sa", sa_file, "--json"])
    check(sa.returncode == 0, "sa run")
    check(made.returncode == cd.returncode and made.returncode != 0,
          "report exit status %d, cd's %d" % (made.returncode, cd.returncode))
    text = open(page, encoding="utf-8").read()
    again = os.path.join(work, "again.html")
    run([analyzer, "report"] + every + ["--check", "g652d", "-o", again], env=env)
    check(open(again, encoding="utf-8").read() == text, "reproducible with SOURCE_DATE_EPOCH")
    check("2025-12-24 12:00:00 UTC" in text, "dated from SOURCE_DATE_EPOCH")

    # Nothing outside the page: no reference in its text, no request in the browser.
    outside = re.findall(r"""(?:src|href)\s*=\s*["']?(?!#)[^"'\s>]+|url\(\s*(?!#)|@import|<link|"""
                         r"""<img|<iframe|<object|<embed|<script""", text)
    check(outside == [], "references outside the page: %s" % outside[:5])
    namespaces = set(re.findall(r"https?://[^\s\"'<>)]+", text))
    check(namespaces <= {"http://www.w3.org/2000/svg"}, "URLs in the page: %s" % namespaces)
    browser = Browser(work)
    check(browser.requests(page) == [], "the report made requests")
    control = os.path.join(work, "control.html")
    open(control, "w").write('<img src="http://example.invalid/x.png">')
    check(browser.requests(control) == ["http://example.invalid/x.png"],
          "the network log shows a page's request")

    # The summary in the DOM against the JSON of the same run.
    dom = Dom(browser.run(page, "--dump-dom"))
    check([r["file"] for r in dom.rows] == every, "one summary row per file, in order")
    rows = {r["file"]: r for r in dom.rows}
    for result in json.loads(cd.stdout)["results"]:
        compare_dispersion(dom, rows[result["file"]], result)
    sa_row = rows[sa_file]
    sa_levels = json.loads(sa.stdout)["results"][0]["attenuation"]["levels"]
    check([number(v) for v in dom.values(sa_row, "attenuation")] ==
          [l["attenuationDbPerKm"] for l in sa_levels], "attenuation levels")

    # The markup in the file's name and description is text, and no script ran.
    hostile_row = rows[os.path.join(work, 'markup <i>&amp; "name".json')]
    check(dom.text_of(hostile_row, "description") == [HOSTILE], "description shown as text")
    check(dom.tags.get("script", 0) == 0 and dom.tags.get("i", 0) == 0 and
          dom.tags.get("b", 0) == 0, "markup from files became elements: %s" % dom.tags)
    check("data-ran" not in dom.body, "a script from a file ran")
    # (The summary's is broken into pieces by its line-break opportunities, <wbr>.)
    check("".join(dom.texts).count(HOSTILE) == 2, "description in summary and section")

    # A screenshot of the certificates, the run, its statistics and charts, the summary and
    # the first fibres' graphs (the attenuation measurement's, then the dispersion
    # measurements' four each), in the palette's colours: the curves, about a pixel wide, and
    # the marks. The bundled examples alone, on 9600 pixels, give some 2000 pixels of the
    # curve's colour and 1550 of the measured points' (this build).
    shot = os.path.join(work, "shot.png")
    browser.run(page, "--window-size=1280,12000", "--screenshot=" + shot)
    bpp, pixels = read_png(shot)
    palette = palette_colours(examples)
    colours, (curve, point) = colour_counts(bpp, pixels, [palette["kCurve"], palette["kMeasured"]])
    print("screenshot: %d colours, %d pixels of the curves' colour, %d of the measured points'" %
          (colours, curve, point))
    check(colours > 50, "screenshot nearly blank: %d colours" % colours)
    check(curve > 1200, "screenshot without the curves: %d pixels" % curve)
    check(point > 600, "screenshot without the measured points: %d pixels" % point)

    # Printed on Letter (Chromium's default) and on A4: the summary, then one page for each
    # file, each starting with its heading and holding its whole section.
    a4 = os.path.join(work, "report-a4.html")
    open(a4, "w", encoding="utf-8").write(
        text.replace("</style>", "@page { size: A4; }</style>", 1))
    for source, paper in ((page, "letter"), (a4, "A4")):
        pdf = source + ".pdf"
        browser.run(source, "--no-pdf-header-footer", "--print-to-pdf=" + pdf)
        size, pages = pdf_pages(pdf)
        check(paper in size, "printed on %s, not %s" % (size, paper))
        check_full_size(browser, source, pdf, paper)
        page_text = open(source, encoding="utf-8").read()
        # The first pages: the run, the statistics by cable and the summary, as many pages
        # as they take, the first fibre's section on the next.
        first = "1 of %d" % len(every)
        front = next((i for i, body in enumerate(pages) if first in body.split("\n\n")[0]),
                     len(pages))
        # The certificates, a page each, then the run, its statistics and charts, the summary.
        certificates = text.count('<section class="certificate"')
        check(certificates + 1 <= front <= certificates + 7,
              "%s: %d pages before the first fibre" % (paper, front))
        check(len(pages) == front + len(every), "%s: %d pages for %d files" %
              (paper, len(pages), len(every)))
        for n, path in enumerate(every):
            if n + front >= len(pages):
                break
            body = pages[n + front]
            heading = "%d of %d" % (n + 1, len(every))
            check(heading in body.split("\n\n")[0] and os.path.basename(path) in body,
                  "%s: page %d does not start fibre %s" % (paper, n + front + 1, heading))
            if path in cd_files and rows[path]["status"] == "ok":
                check("dispersion slope" in body, "%s: fibre %s's last graph is not on its page"
                      % (paper, heading))
        broken = broken_words(pdf, page_text)
        check(broken == [], "%s: printed words broken inside: %s" % (paper, broken[:20]))
        graph_pt, table_pt = type_sizes(pdf)
        print("%s: graph labels print at %.2f pt, the tables' text at %.2f pt" %
              (paper, graph_pt, table_pt))
        check(table_pt > 0 and graph_pt >= table_pt,
              "%s: graph labels %.2f pt, smaller than the tables' %.2f pt" %
              (paper, graph_pt, table_pt))

    bands(analyzer, examples, work, browser, env)
    checks_print_whole(analyzer, examples, work, browser, env)
    certificate(analyzer, work, browser, env)
    pdf_reports(analyzer, examples, work, browser, env)


def simulated_cable(analyzer, folder, env):
    """A cable of 96 simulated G.652.D fibres, lambda0 spread about 1312 nm: two out of the
    window (1326 nm), one just inside it (1323.9 nm, marginal), one whose fit does not
    describe it (a marker set wrong); the fibres that a certificate names."""
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(7)
    files, noted = [], {}
    for i in range(96):
        lambda0, slope = rng.gauss(1312.0, 3.0), rng.gauss(0.088, 0.0015)
        fibre = "C17-F%03d" % (i + 1)
        if i in (17, 52):
            lambda0, noted[fibre] = 1326.0 + i / 100.0, "fail"
        if i == 33:
            lambda0, noted[fibre] = 1323.9, "marginal"
        path = os.path.join(folder, "F%03d.json" % (i + 1))
        made = run([analyzer, "simulate", "--lambda0", "%.4f" % lambda0, "--slope", "%.5f" % slope,
                    "--fibre-id", fibre, "--cable", "C-17", "--category", "G.652.D",
                    "--date", "2026-11-0%d" % (1 + i % 9), "-o", path], env=env)
        check(made.returncode == 0, "simulate " + fibre)
        files.append(path)
    bad = json.load(open(files[70]))
    bad["dispersion"]["markers"][2] += 40
    json.dump(bad, open(files[70], "w"))
    noted[bad["fibre"]["identifier"]] = "not evaluated"
    return files, noted


def certificate(analyzer, work, browser, env):
    """The certificate of a 96-fibre cable is one printed page on Letter and on A4, the first:
    the job (its hostile text shown as text), the verdict counts, the statistics, every fibre
    that fails, is marginal or has no verdict named, the sign-off block; the run follows on
    the next page."""
    files, noted = simulated_cable(analyzer, os.path.join(work, "cable"), env)
    job = os.path.join(work, "job.json")
    json.dump({"format": "dar4410-job", "version": 1, "customer": HOSTILE, "order": "PO-4471",
               "cable": "C-17", "drum": "D-0093",
               "requirements": {"name": "FT-SPEC-CD", "revision": "C"},
               "instrument": {"model": "CD-4", "serialNumber": "SN 1204",
                              "calibrationDate": "2026-01-20"},
               "operator": "A. Operator", "testSite": "Plant 2"}, open(job, "w"))
    page = os.path.join(work, "cable.html")
    made = run([analyzer, "report"] + files + ["--check", "g652d", "--job", job, "-o", page],
               env=env)
    check(made.returncode == 3, "the cable's report: status %d, not 3" % made.returncode)
    text = open(page, encoding="utf-8").read()
    check("data-ran" not in browser.run(page, "--dump-dom").split("<body")[1].split(">")[0],
          "the job's markup ran as a script")
    for source, paper in ((page, "letter"), (page + ".a4.html", "A4")):
        if paper == "A4":
            open(source, "w", encoding="utf-8").write(
                text.replace("</style>", "@page { size: A4; }</style>", 1))
        pdf = source + ".pdf"
        browser.run(source, "--no-pdf-header-footer", "--print-to-pdf=" + pdf)
        check_full_size(browser, source, pdf, "the cable's report on %s" % paper)
        _, pages = pdf_pages(pdf)
        first = pages[0]
        check(first.lstrip().startswith("Chromatic dispersion certificate"),
              "%s: the certificate is not the first page" % paper)
        for part in ("C-17", "PO-4471", "D-0093", "FT-SPEC-CD", "SN 1204", "2026-01-20",
                     "<b>bold</b>", "Accepted by", "Signature", "Ppk",
                     "simple acceptance"):
            check(part in first, "%s: the certificate page lacks %r" % (paper, part))
        for fibre in noted:
            check(fibre in first, "%s: the certificate does not name %s" % (paper, fibre))
        check(len(pages) > 1 and pages[1].lstrip().startswith("Fibre measurement report"),
              "%s: the certificate takes more than one page" % paper)


def check_full_size(browser, source, pdf, what):
    """Chromium shrinks a page whose content is wider than the paper, which would hide a
    section too tall for its page: the heading of `source` printed as `pdf` must have the
    size it has on a page that holds nothing else."""
    control = source + ".heading.html"
    page_text = open(source, encoding="utf-8").read()
    # The first page's heading: a cable's certificate, else the run's.
    certified = '<section class="certificate"' in page_text
    heading = "Chromatic dispersion certificate" if certified else "Fibre measurement report"
    open(control, "w", encoding="utf-8").write(
        page_text[:page_text.index("<body>")] + "<body><h1>%s</h1></body></html>" % heading)
    browser.run(control, "--no-pdf-header-footer", "--print-to-pdf=" + control + ".pdf")
    word = heading.split()[0]
    full, printed = heading_width(control + ".pdf", word), heading_width(pdf, word)
    check(full > 0 and abs(printed - full) < 0.01 * full,
          "%s: printed shrunk to fit, heading %.2f pt wide instead of %.2f" %
          (what, printed, full))


def checks_print_whole(analyzer, examples, work, browser, env):
    """The widest checks a report shows print at full size on both papers: several
    categories with bands beside a fibre's record, and a customer's limits whose verdicts
    carry both qualifiers (G.654's lambda0 within its +- of 1302 nm, below the fitting
    range)."""
    reports = {
        "categories": [os.path.join(examples, "nzdsf-50km.json"), "--check",
                       "g655c,g655d,g653a,g652d", "--decision-rule", "guarded"],
        "customer": [os.path.join(examples, "g654-80km.json"), "--limits",
                     os.path.join(os.path.dirname(examples), "limits", "examples",
                                  "customer-limits.json")],
    }
    for name, args in reports.items():
        page = os.path.join(work, name + ".html")
        run([analyzer, "report"] + args + ["-o", page], env=env)
        text = open(page, encoding="utf-8").read()
        for source, paper in ((page, "letter"), (page + ".a4.html", "A4")):
            if paper == "A4":
                open(source, "w", encoding="utf-8").write(
                    text.replace("</style>", "@page { size: A4; }</style>", 1))
            pdf = source + ".pdf"
            browser.run(source, "--no-pdf-header-footer", "--print-to-pdf=" + pdf)
            check_full_size(browser, source, pdf, "%s on %s" % (name, paper))


def bands(analyzer, examples, work, browser, env):
    """The bundled examples held against the customer's limits with a band added: the
    NZDSF's dispersion graph draws the band's two curves and its worst point, the
    extrapolated stretches are shaded, and each fibre still prints on one page."""
    limits = json.load(open(os.path.join(os.path.dirname(examples), "limits", "examples",
                                         "customer-limits.json")))
    limits.pop("$schema", None)
    # This band alone, so that the counts below are its own: the file's own bands go.
    own = limits["categories"][0]["limits"]
    limits["categories"][0]["limits"] = [l for l in own if l["kind"] != "band"]
    limits["categories"][0]["limits"].append(
        {"kind": "band", "fromNm": 1460, "toNm": 1625,
         "lower": [[1460, -2], [1550, 2], [1625, 4]], "upper": [[1460, 4], [1550, 8], [1625, 9]]})
    path = os.path.join(work, "band-limits.json")
    json.dump(limits, open(path, "w"))
    bundled = sorted(glob.glob(os.path.join(examples, "*.json")))
    nzdsf = os.path.join(examples, "nzdsf-50km.json")
    page = os.path.join(work, "bands.html")
    made = run([analyzer, "report"] + bundled + ["--limits", path, "-o", page], env=env)
    check(made.returncode == 3, "report against the band: status %d" % made.returncode)
    text = open(page, encoding="utf-8").read()
    index = bundled.index(nzdsf) + 1
    figure = text[text.index('<figure id="fibre-%d-dispersion"' % index):]
    figure = figure[:figure.index("</figure>")]
    check(figure.count('<path class="limit"') == 2, "the band's two curves on the graph")
    check(figure.count('<circle class="worst"') == 1, "the band's worst point on the graph")
    check(figure.count('fill="#%02x%02x%02x"/>' % palette_colours(examples)["kExtrapolated"]) == 2,
          "the extrapolated stretches shaded")
    # Each dispersion measurement's band zoomed on a figure of its own, a quarter of the width.
    for n, measured in enumerate(bundled, 1):
        if "attenuation" not in os.path.basename(measured):
            check('<figure id="fibre-%d-band-1" class="quarter band">' % n in text,
                  "%s: no zoomed figure of the band" % os.path.basename(measured))
    for source, paper in ((page, "letter"), (page + ".a4.html", "A4")):
        if paper == "A4":
            open(source, "w", encoding="utf-8").write(
                text.replace("</style>", "@page { size: A4; }</style>", 1))
        pdf = source + ".pdf"
        browser.run(source, "--no-pdf-header-footer", "--print-to-pdf=" + pdf)
        _, pages = pdf_pages(pdf)
        first = "1 of %d" % len(bundled)
        front = next((i for i, body in enumerate(pages) if first in body.split("\n\n")[0]),
                     len(pages))
        certificates = text.count('<section class="certificate"')
        check(certificates + 1 <= front <= certificates + 7 and len(pages) == front + len(bundled),
              "band report on %s: %d pages for %d files after %d front pages" %
              (paper, len(pages), len(bundled), front))
        broken = broken_words(pdf, text)
        check(broken == [], "band report on %s: words broken inside: %s" % (paper, broken[:20]))
        # The zoomed figures' labels (1640 nm, their last division; no other graph or table
        # has it) print as large as the tables' text.
        zoomed, table = word_heights(pdf, "1640"), word_heights(pdf, "yes")
        check(zoomed and table and min(zoomed) >= min(table),
              "band report on %s: the zoomed figures' labels print at %s, the tables' at %s" %
              (paper, zoomed[:1], table[:1]))
    # Three band limits over one span (G.655.C): one zoomed figure, the fibre on one page.
    page = os.path.join(work, "g655c.html")
    run([analyzer, "report", nzdsf, "--check", "g655c", "-o", page], env=env)
    text = open(page, encoding="utf-8").read()
    check(text.count('class="quarter band"') == 1, "G.655.C: one zoomed figure for its span")
    for source, paper in ((page, "letter"), (page + ".a4.html", "A4")):
        if paper == "A4":
            open(source, "w", encoding="utf-8").write(
                text.replace("</style>", "@page { size: A4; }</style>", 1))
        pdf = source + ".pdf"
        browser.run(source, "--no-pdf-header-footer", "--print-to-pdf=" + pdf)
        _, pages = pdf_pages(pdf)
        # The certificate, the run and its statistics come first; the fibre's section is
        # the last page, whole.
        starts = [n for n, p in enumerate(pages) if re.search(r"^\s*1 of 1 ", p, re.M)]
        check(starts == [len(pages) - 1] and "dispersion slope" in pages[-1],
              "G.655.C report on %s: %d pages, the fibre's not whole on the last (it starts on "
              "%s)" % (paper, len(pages), starts))
    # The NZDSF alone: its section's graphs within the screenshot.
    alone = os.path.join(work, "nzdsf.html")
    run([analyzer, "report", nzdsf, "--limits", path, "-o", alone], env=env)
    shot = os.path.join(work, "bands.png")
    browser.run(alone, "--window-size=1280,3600", "--screenshot=" + shot)
    bpp, pixels = read_png(shot)
    palette = palette_colours(examples)
    _, (limit, shade) = colour_counts(bpp, pixels, [palette["kLimit"], palette["kExtrapolated"]])
    check(limit > 300, "screenshot without the band's curves: %d pixels" % limit)
    check(shade > 5000, "screenshot without the extrapolated shading: %d pixels" % shade)


def front_pages(pages, count):
    """The pages before the first fibre's, whose heading reads "1 of COUNT"."""
    first = "1 of %d" % count
    return next((i for i, body in enumerate(pages) if first in body.split("\n\n")[0]),
                len(pages))


def pdf_reports(analyzer, examples, work, browser, env):
    """report --pdf of the bundled examples, on each paper, against this test's own print of
    the same page; and a browser that fails, or runs past its time limit, leaves the target
    as it was."""
    bundled = sorted(glob.glob(os.path.join(examples, "*.json")))
    page = os.path.join(work, "pdf-page.html")
    made = run([analyzer, "report"] + bundled + ["--check", "g652d", "-o", page], env=env)
    check(made.returncode == 3, "the page for the PDFs: status %d" % made.returncode)
    text = open(page, encoding="utf-8").read()
    cd = json.loads(run([analyzer, "cd"] + [f for f in bundled if "attenuation" not in f] +
                        ["--json"]).stdout)["results"]
    names = {r["file"]: r.get("fibre", {}).get("identifier") or os.path.basename(r["file"])
             for r in cd}
    names[os.path.join(examples, "attenuation-smf.json")] = "attenuation-smf.json"
    for paper, size, rule in (("a4", "A4", "@page { size: A4; }"), ("letter", "letter", "")):
        # This test's own print of the page, on the paper (Letter is Chromium's own).
        own = os.path.join(work, "pdf-own-%s.html" % paper)
        open(own, "w", encoding="utf-8").write(text.replace("</style>", rule + "</style>", 1))
        browser.run(own, "--no-pdf-header-footer", "--print-to-pdf=" + own + ".pdf")
        _, own_pages = pdf_pages(own + ".pdf")
        # The analyzer's, with the page beside it, and timed.
        pdf = os.path.join(work, "report-%s.pdf" % paper)
        html = os.path.join(work, "report-%s.html" % paper)
        start = time.monotonic()
        made = run([analyzer, "report"] + bundled + ["--check", "g652d", "--pdf", pdf,
                                                     "--paper", paper, "-o", html], env=env)
        seconds = time.monotonic() - start
        check(made.returncode == 3, "--pdf on %s: status %d, not 3: %s" %
              (paper, made.returncode, made.stderr.decode(errors="replace")))
        check(made.stderr.decode() == "dar4410: %s: fails the check against ITU-T G.652.D\n" %
              os.path.join(examples, "nzdsf-50km.json"), "--pdf on %s: stderr %r" %
              (paper, made.stderr.decode(errors="replace")))
        check(os.path.exists(html) and open(html, encoding="utf-8").read() == text,
              "--pdf on %s: the page of -o is not the page without --pdf" % paper)
        if not os.path.exists(pdf):
            check(False, "--pdf on %s wrote no PDF" % paper)
            continue
        found, pages = pdf_pages(pdf)
        front = front_pages(pages, len(bundled))
        print("--pdf on %s: %d pages (%d before the first fibre's) in %.2f s; this test's own "
              "print of the page: %d pages" % (paper, len(pages), front, seconds, len(own_pages)))
        check("(%s)" % size in found, "--pdf on %s: printed on %s" % (paper, found))
        check(len(pages) == len(own_pages), "--pdf on %s: %d pages, this test's own print %d" %
              (paper, len(pages), len(own_pages)))
        # Before the fibres: a certificate for each of the examples' two cables (one of them
        # "files without a cable"), the run with its statistics (two pages), their charts
        # (three, two quantities a page) and the summary's end: seven.
        check(1 <= front <= 8 and len(pages) == front + len(bundled),
              "--pdf on %s: %d pages for %d files after %d front pages" %
              (paper, len(pages), len(bundled), front))
        # The text is searchable: each fibre's name on its own page, and the verdicts.
        for n, path in enumerate(bundled):
            body = pages[front + n] if front + n < len(pages) else ""
            check(names[path] in body, "--pdf on %s: %s not found on page %d" %
                  (paper, names[path], front + n + 1))
        # The verdicts: the summary's, and the failing fibre's on its page.
        summary = "\n".join(pages[:front])
        check("FAIL" in summary and "pass" in summary,
              "--pdf on %s: the summary's verdicts not in the text" % paper)
        nzdsf = bundled.index(os.path.join(examples, "nzdsf-50km.json"))
        check(front + nzdsf < len(pages) and "FAIL" in pages[front + nzdsf],
              "--pdf on %s: the failing fibre's verdict not on its page" % paper)

    # Nothing of the analyzer's browser run reaches the network: its net log, through a
    # wrapper that adds the flag, has no name looked up, no connection, no byte sent.
    logged = os.path.join(work, "net-logged-browser.sh")
    log = os.path.join(work, "pdf-net.json")
    open(logged, "w").write('#!/bin/sh\nexec "%s" --log-net-log="%s" "$@"\n' %
                            (browser.exe, log))
    os.chmod(logged, 0o755)
    made = run([analyzer, "report"] + bundled + ["--pdf", os.path.join(work, "net.pdf")],
               env=dict(env, DAR4410_CHROMIUM=logged))
    check(made.returncode == 0, "--pdf through the logged browser: status %d" % made.returncode)
    data = json.load(open(log))
    names = {number: name for name, number in data["constants"]["logEventTypes"].items()}
    asked, reached = [], []
    for event in data["events"]:
        name = names.get(event["type"])
        if name == "URL_REQUEST_START_JOB" and event.get("params", {}).get("url"):
            asked.append(event["params"]["url"].split("?")[0])
        if name in ("HOST_RESOLVER_DNS_TASK", "TCP_CONNECT", "SOCKET_BYTES_SENT",
                    "UDP_BYTES_SENT"):
            reached.append(name)
    print("--pdf: the browser's own requests, none resolved: %s" % sorted(set(asked)))
    check(reached == [], "--pdf: the browser reached the network: %s" % sorted(set(reached)))

    # A browser that fails, or runs past its time limit: status 2, the target as it was.
    slow = os.path.join(work, "slow-browser.sh")
    open(slow, "w").write("#!/bin/sh\nsleep 60\n")
    os.chmod(slow, 0o755)
    for what, extra, message in (
            ("/bin/false", {"DAR4410_CHROMIUM": "/bin/false"},
             "(/bin/false) ended with exit status 1; nothing is written"),
            ("past its time", {"DAR4410_CHROMIUM": slow, "DAR4410_PDF_SECONDS": "2"},
             "was stopped after 2 s, its time limit (DAR4410_PDF_SECONDS)")):
        target = os.path.join(work, "kept.pdf")
        open(target, "w").write("the earlier PDF")
        start = time.monotonic()
        made = run([analyzer, "report"] + bundled + ["--pdf", target],
                   env=dict(env, **extra))
        seconds = time.monotonic() - start
        check(made.returncode == 2, "a browser %s: status %d" % (what, made.returncode))
        check(message in made.stderr.decode(errors="replace"),
              "a browser %s: %s" % (what, made.stderr.decode(errors="replace")))
        check(open(target).read() == "the earlier PDF", "a browser %s: the target changed" % what)
        check(seconds < 30, "a browser %s: %.1f s" % (what, seconds))
        print("a browser %s: refused in %.2f s" % (what, seconds))


if __name__ == "__main__":
    main()
