#!/usr/bin/env bash
# The HTML report in a real browser: builds the analyzer, makes one report of the bundled
# examples with a failing, a broken and a hostile file, and checks it with headless
# Chromium (DOM, network log, screenshot, print to PDF on Letter and A4) and poppler.
# Each browser run is stopped after 90 s; the whole stage after 10 minutes.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default
cmake --build --preset default --target dar4410_analyzer
timeout 600 python3 tests/tools/writers/report_browser_test.py build/default/tools/dar4410 examples
