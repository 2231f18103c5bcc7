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

# The same measurements through both builds, bit for bit: only results that the
# run-times' pow enters may differ. Needs the Linux build (scripts/test-linux.sh).
linux_dump=build/default/tests/compare/dar_results_dump
if [ -x "$linux_dump" ]; then
  echo "Results of the Linux build (glibc) against the DLL (msvcrt.dll):"
  "$linux_dump" >build/windows/results.linux.txt
  "$wine_run" build/windows/bin/dar_results_dump.exe >build/windows/results.windows.txt
  sh tests/compare/compare_results.sh build/windows/results.linux.txt \
    build/windows/results.windows.txt
else
  echo "no Linux build at build/default: Linux/Windows comparison skipped"
fi
