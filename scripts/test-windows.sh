#!/usr/bin/env bash
# Windows build (32-bit DAR4410.dll, the stand-in VUDU4410.dll and the analyzer
# dar4410.exe, cross-compiled with mingw-w64, warnings as errors) and the whole test suite
# run against it under wine.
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

# dar4410.exe as a user runs it: the analyzer's test suite, which is a Linux program (it
# drives the analyzer as a program, checks outputs with python3 and rsvg-convert, and holds
# the results against the library), runs every case on the exe under wine; the cases that
# cannot apply on Windows are skipped with their reason. Then every bundled example
# through both analyzers: the same outputs, but for what pow enters through a Sellmeier
# fit (tests/compare/compare_analyzer.py). The Linux build's analyzer and test program are
# brought up to date for it.
[ -f build/default/CMakeCache.txt ] || cmake --preset default
cmake --build build/default --target dar4410_analyzer dar_tool_tests
echo "The analyzer's tests on dar4410.exe under wine:"
DAR_ANALYZER_UNDER_TEST=$PWD/build/windows/dar4410-wine.sh DAR_ANALYZER_PLATFORM=windows \
  DAR_FAKE_BROWSER_UNDER_TEST=$PWD/build/windows/bin/dar_fake_browser.exe \
  DAR_WINE_DRIVE_C=$PWD/build/windows/wineprefix/drive_c \
  build/default/tests/tools/dar_tool_tests
echo "The analyzer's outputs of the Linux build against dar4410.exe's:"
bash tests/compare/compare_analyzer.sh build/default/tools/dar4410 \
  build/windows/dar4410-wine.sh build/windows/analyzer-compare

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
