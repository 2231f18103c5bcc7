#!/usr/bin/env bash
# The main job: build, then analyze the bundled example measurement.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh base
cmake --preset default >/dev/null
cmake --build --preset default >/dev/null
./build/default/tools/fit_example
