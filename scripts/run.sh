#!/usr/bin/env bash
# The main job: build the analyzer, then analyze the bundled standard single-mode fibre
# measurement: the report on stdout, its delay graph written as SVG.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh base
cmake --preset default >/dev/null
cmake --build --preset default --target dar4410_analyzer >/dev/null
plot=build/default/smf-25km-delay.svg
./build/default/tools/dar4410 cd examples/smf-25km.json --check g652d --plot "$plot"
echo
echo "delay graph written to $plot"
