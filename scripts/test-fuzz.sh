#!/usr/bin/env bash
# Bounded libFuzzer runs (clang, ASan + UBSan). First the analysis library: the committed
# seed inputs, then new inputs for DAR_FUZZ_SECONDS (default 100), a third of it on each
# vector path (DAR4410_SIMD=scalar, sse2, avx2; the library reads it once per process),
# the three sharing one corpus. Then the analyzer (reader, analysis, writers): seeds made
# from examples/ and fuzz/analyzer_seeds/, then new inputs for DAR_ANALYZER_FUZZ_SECONDS
# (default 60). Then the limits and route files' readers for DAR_SIDE_FILES_FUZZ_SECONDS
# (default 30), seeded with limits/ and a route file. Any crash, sanitizer report, failed check, escaped exception, JSON report
# that does not parse, text output that shows a control character raw, summary CSV row that
# begins with a formula, timeout or leak fails the stage; the input that caused it is kept
# in build/fuzz/findings/PATH/ (analyzer-findings/) and replays with:
# DAR4410_SIMD=PATH build/fuzz/fuzz/dar4410_fuzz FILE (build/fuzz/fuzz/dar4410_analyzer_fuzz FILE)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${DAR_FUZZ_SECONDS:-100}
analyzer_seconds=${DAR_ANALYZER_FUZZ_SECONDS:-60}
side_seconds=${DAR_SIDE_FILES_FUZZ_SECONDS:-30}
cmake --preset fuzz
cmake --build --preset fuzz
fuzzer=build/fuzz/fuzz/dar4410_fuzz
work=build/fuzz/corpus
findings=build/fuzz/findings
rm -rf "$work" "$findings"
mkdir -p "$work" "$findings"
# New inputs go to the first folder; the committed seeds stay as they are. On a machine
# without AVX2 the avx2 run takes the widest path there is.
path_seconds=$(( (seconds + 2) / 3 ))
for path in scalar sse2 avx2; do
  echo "== the library's target on the $path path, $path_seconds s"
  mkdir -p "$findings/$path"
  DAR4410_SIMD=$path "$fuzzer" -max_total_time="$path_seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=4096 -print_final_stats=1 -artifact_prefix="$findings/$path/" "$work" fuzz/corpus
done

# The analyzer: each example, and each file of fuzz/analyzer_seeds/ (every optional member,
# hostile text), behind option headers (byte 0: command, check, approximation, graph, axis;
# byte 1: scale; byte 2: level wavelengths; byte 3: bits 1 and 3, the file's name (plain,
# not UTF-8, a formula, control characters), bit 2, the HTML report too). Attenuation files
# take the sa command (bit 0 of byte 0). fuzz/analyzer.dict gives the schema's keys.
# fresh NAME: empty folders for a target's seeds, corpus and findings, build/fuzz/NAME-*.
fresh() {
  seeds=build/fuzz/$1-seeds work=build/fuzz/$1-corpus findings=build/fuzz/$1-findings
  rm -rf "$seeds" "$work" "$findings"
  mkdir -p "$seeds" "$work" "$findings"
}
analyzer=build/fuzz/fuzz/dar4410_analyzer_fuzz
fresh analyzer
python3 - "$seeds" examples/*.json fuzz/analyzer_seeds/*.json <<'PY'
import os, sys
headers = [b"\x00\x00\x00\x00", b"\x02\x00\x00\x01", b"\x56\x03\x01\x03", b"\x9e\x08\x04\x00",
           b"\x02\x00\x01\x04", b"\x46\x02\x00\x06", b"\x02\x00\x00\x08", b"\x00\x00\x00\x0e"]
for path in sys.argv[2:]:
    name = os.path.basename(path)[: -len(".json")]
    sa = 1 if name.startswith("attenuation") else 0
    text = open(path, "rb").read()
    for n, header in enumerate(headers):
        with open(os.path.join(sys.argv[1], f"{name}-{n}"), "wb") as seed:
            seed.write(bytes([header[0] | sa]) + header[1:] + text)
PY
"$analyzer" -max_total_time="$analyzer_seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
  -dict=fuzz/analyzer.dict -print_final_stats=1 -artifact_prefix="$findings/" "$work" "$seeds"

# The limits and route files: byte 0 chooses the reader (bit 0: route file; bit 1: a limits
# file's category picked by name), the rest is the file.
side=build/fuzz/fuzz/dar4410_side_files_fuzz
fresh side
python3 - "$seeds" limits/itu-t.json limits/examples/*.json <<'PY'
import os, sys
route = (b'{"format": "dar4410-route", "version": 1, "description": "two spans",\n'
         b' "spans": [{"file": "smf-25km.json"}, {"file": "nzdsf-50km.json", "lengthKm": 49.5}]}\n')
with open(os.path.join(sys.argv[1], "route"), "wb") as seed:
    seed.write(b"\x01" + route)
for path in sys.argv[2:]:
    text = open(path, "rb").read()
    for header in (b"\x00", b"\x02"):
        name = os.path.basename(path)[: -len(".json")] + "-" + header.hex()
        with open(os.path.join(sys.argv[1], name), "wb") as seed:
            seed.write(header + text)
PY
echo "== the limits and route files' readers, $side_seconds s"
"$side" -max_total_time="$side_seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
  -dict=fuzz/side_files.dict -print_final_stats=1 -artifact_prefix="$findings/" "$work" "$seeds"
