#!/usr/bin/env bash
# Benchmarks: the release build and one very short pass over every benchmark, so that they
# keep building and every floor keeps giving the library's results bit for bit. The
# timings of this pass mean nothing; bench/README.md says how to measure.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset bench
cmake --build --preset bench
./build/bench/bench/dar4410_bench --benchmark_min_time=0.001 --benchmark_color=false
