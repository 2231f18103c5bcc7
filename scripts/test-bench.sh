#!/usr/bin/env bash
# Benchmarks: the release build, one very short pass over every benchmark (so that they
# keep building and every floor keeps giving the library's results bit for bit), then the
# ratio check: every dispersion graph, attenuation graph, zero-dispersion search and
# vertical scale within DAR_BENCH_RATIO_LIMIT (default 1.5) of its floor, on the widest
# vector path and on SSE2. bench/README.md has the precise figures and how to measure.
#
# A ratio is the fastest of several interleaved repetitions over its floor's, in one
# process. A process can also be slow as a whole for one benchmark (where its buffers and
# code happened to land), so a benchmark fails only if it is over the limit in each of
# DAR_BENCH_ATTEMPTS processes (default 3); the next process runs only while one is over.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset bench
cmake --build --preset bench
bench=./build/bench/bench/dar4410_bench
$bench --benchmark_min_time=0.001 --benchmark_color=false

limit=${DAR_BENCH_RATIO_LIMIT:-1.5}
attempts=${DAR_BENCH_ATTEMPTS:-3}
filter='CDMakeGraph|CDGetZeroDispWavelen/S5|SAMakeGraph|CDGetVertScale'
tables=$(mktemp -d)
trap 'rm -rf "$tables"' EXIT

# The best ratio of each benchmark over the tables so far, and those still over the limit.
over_limit() {
    awk -v limit="$limit" '
        /^(CDMakeGraph|CDGetZeroDispWavelen|SAMakeGraph|CDGetVertScale)\// && NF >= 4 {
            if (!($1 in best) || $4 < best[$1]) best[$1] = $4
        }
        END { for (name in best) if (best[name] > limit) printf "%s %s\n", name, best[name] }
    ' "$tables"/*
}

for path in widest sse2; do
    rm -f "$tables"/*
    for attempt in $(seq 1 "$attempts"); do
        # The widest path is the library's default choice; DAR4410_SIMD=sse2 narrows the
        # library and the floors alike.
        if [ "$path" = widest ]; then simd=; else simd=$path; fi
        DAR4410_SIMD=$simd $bench --benchmark_filter="$filter" --benchmark_min_time=0.01 \
            --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
            --benchmark_color=false --ratio_target="$limit" |
            sed -n '/benchmark \/ its floor/,$p' >"$tables/$attempt"
        [ -z "$(over_limit)" ] && break
    done
    if [ -n "$(over_limit)" ]; then
        echo "error: over $limit of the floor on the $path path in each of $attempts runs:" >&2
        over_limit >&2
        exit 1
    fi
    echo "ratio check, $path path: every graph, search and vertical scale within $limit of its floor"
done
