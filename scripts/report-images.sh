#!/usr/bin/env bash
# The pictures of docs/report.md: the certificate and the first statistics page of the report
# of a simulated 96-fibre cable (the browser stage's cable), printed on A4 by headless
# Chromium and turned into PNG by poppler's pdftoppm. Writes docs/images/certificate.png and
# docs/images/statistics.png from the build tree's analyzer (build/default).
set -euo pipefail
cd "$(dirname "$0")/.."
analyzer=build/default/tools/dar4410
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$analyzer" "$work" <<'PY'
import json, os, sys
sys.path.insert(0, "tests/tools/writers")
import report_browser_test as t
analyzer, work = sys.argv[1], sys.argv[2]
env = dict(os.environ, SOURCE_DATE_EPOCH=t.EPOCH)
files, _ = t.simulated_cable(analyzer, os.path.join(work, "cable"), env)
job = os.path.join(work, "job.json")
json.dump({"format": "dar4410-job", "version": 1, "customer": "Example Telecom",
           "order": "PO-4471", "cable": "C-17", "drum": "D-0093",
           "requirements": {"name": "Example cable requirements", "revision": "C"},
           "instrument": {"model": "CD test set", "serialNumber": "SN 1204",
                          "calibrationDate": "2026-01-20"},
           "operator": "A. Operator", "testSite": "Plant 2"}, open(job, "w"))
page = os.path.join(work, "cable.html")
t.run([analyzer, "report"] + files + ["--check", "g652d", "--job", job, "-o", page], env=env)
text = open(page, encoding="utf-8").read()
open(page, "w", encoding="utf-8").write(text.replace("</style>", "@page { size: A4; }</style>", 1))
browser = t.Browser(work)
browser.run(page, "--no-pdf-header-footer", "--print-to-pdf=" + os.path.join(work, "cable.pdf"))
PY
mkdir -p docs/images
# Page 1 is the certificate; the statistics by cable begin on page 2, after the run.
pdftoppm -f 1 -l 1 -r 80 -png -singlefile "$work/cable.pdf" docs/images/certificate
pdftoppm -f 2 -l 2 -r 80 -png -singlefile "$work/cable.pdf" docs/images/statistics
echo "docs/images/certificate.png and docs/images/statistics.png written"
