#!/usr/bin/env bash
# Every test of the project, from a fresh clone on a fresh machine: installs what is
# missing, then runs each stage in turn and stops at the first that fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh all
stages=(scripts/test-linux.sh scripts/test-python.sh scripts/test-archive.sh scripts/test-browser.sh scripts/test-sanitize.sh
        scripts/test-valgrind.sh scripts/test-fuzz.sh scripts/test-bench.sh scripts/test-windows.sh
        scripts/test-packages.sh)
for stage in "${stages[@]}"; do
  echo "=== $stage"
  bash "$stage"
done
echo "=== all test stages passed"
