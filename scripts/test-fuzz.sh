#!/usr/bin/env bash
# Bounded libFuzzer run of the analysis library (clang, ASan + UBSan): the committed seed
# inputs first, then new inputs for DAR_FUZZ_SECONDS (default 100). Any crash, sanitizer
# report, failed check, timeout or leak fails the stage; the input that caused it is
# kept in build/fuzz/findings/ and replays with: build/fuzz/fuzz/dar4410_fuzz FILE
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${DAR_FUZZ_SECONDS:-100}
cmake --preset fuzz
cmake --build --preset fuzz
fuzzer=build/fuzz/fuzz/dar4410_fuzz
work=build/fuzz/corpus
findings=build/fuzz/findings
rm -rf "$work" "$findings"
mkdir -p "$work" "$findings"
# New inputs go to the first folder; the committed seeds stay as they are.
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
  -print_final_stats=1 -artifact_prefix="$findings/" "$work" fuzz/corpus
