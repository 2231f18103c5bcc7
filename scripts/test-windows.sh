#!/usr/bin/env bash
# Windows build (32-bit DAR4410.dll and the stand-in VUDU4410.dll, cross-compiled with
# mingw-w64, warnings as errors) and the whole test suite run against it under wine.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset windows
# One wineserver for the build's test discovery and the whole test run, started apart
# from this script's output and ended afterwards, whatever the outcome.
wine_run=build/windows/wine-run.sh
"$wine_run" --server-start
trap '"$wine_run" --server-stop' EXIT
cmake --build --preset windows
ctest --preset windows
