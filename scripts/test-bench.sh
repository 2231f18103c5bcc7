#!/usr/bin/env bash
# Benchmarks: the release build, one very short pass over every benchmark (so that they
# keep building and every floor keeps giving the library's results bit for bit), then the
# ratio check, on the widest vector path and on SSE2: every dispersion graph, attenuation
# graph, zero-dispersion search and vertical scale within DAR_BENCH_RATIO_LIMIT (default
# 1.5) of its floor, and every dispersion graph no slower than the same graph on the scalar
# path (the library's copy forced to it, in the same process), but for a noise margin of
# DAR_BENCH_SCALAR_MARGIN (default 0.05: at most 1.05 times the scalar path's time).
# bench/README.md has the precise figures and how to measure.
#
# A ratio is the fastest of several interleaved repetitions over its floor's (or the
# scalar path's), in one process. A process can also be slow as a whole for one benchmark
# (where its buffers and code happened to land), so a benchmark fails only if it is over
# in each of DAR_BENCH_ATTEMPTS processes (default 3), by its best ratio over them; the
# next process runs only while one is over.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset bench
cmake --build --preset bench
bench=./build/bench/bench/dar4410_bench
$bench --benchmark_min_time=0.001 --benchmark_color=false

limit=${DAR_BENCH_RATIO_LIMIT:-1.5}
margin=${DAR_BENCH_SCALAR_MARGIN:-0.05}
attempts=${DAR_BENCH_ATTEMPTS:-3}
filter='CDMakeGraph|CDGetZeroDispWavelen/S5|SAMakeGraph|CDGetVertScale'
tables=$(mktemp -d)
trap 'rm -rf "$tables"' EXIT

# The best ratio of each benchmark over the tables so far, to its floor and to the scalar
# path, and those still over: "NAME RATIO over the floor" or "NAME RATIO of the scalar
# path's time".
over_limit() {
    awk -v limit="$limit" -v margin="$margin" '
        /^benchmark \/ its floor/ { table = "floor"; next }
        /^benchmark \/ its scalar path/ { table = "scalar"; next }
        /^(CDMakeGraph|CDGetZeroDispWavelen|SAMakeGraph|CDGetVertScale)\// && NF >= 4 {
            if (table == "floor" && (!($1 in floor) || $4 < floor[$1])) floor[$1] = $4
            if (table == "scalar" && $1 ~ /^CDMakeGraph\// && (!($1 in scalar) || $4 < scalar[$1]))
                scalar[$1] = $4
        }
        END {
            for (name in floor) if (floor[name] > limit) printf "%s %s over the floor\n", name, floor[name]
            for (name in scalar)
                if (scalar[name] > 1 + margin) printf "%s %s of the scalar path'"'"'s time\n", name, scalar[name]
        }
    ' "$tables"/*
}

# Every graph benchmark must have been compared with the scalar path.
graphs_compared() {
    awk '/^benchmark \/ its scalar path/ { t = 1; next } t && /^CDMakeGraph\// { n++ } END { print n + 0 }' "$tables"/1
}

for path in widest sse2; do
    rm -f "$tables"/*
    for attempt in $(seq 1 "$attempts"); do
        # The widest path is the library's default choice; DAR4410_SIMD=sse2 narrows the
        # library and the floors alike.
        if [ "$path" = widest ]; then simd=; else simd=$path; fi
        DAR4410_SIMD=$simd $bench --benchmark_filter="$filter" --benchmark_min_time=0.007 \
            --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
            --benchmark_color=false --ratio_target="$limit" |
            sed -n '/benchmark \/ its floor/,$p' >"$tables/$attempt"
        [ -z "$(over_limit)" ] && break
    done
    if [ -n "$(over_limit)" ]; then
        echo "error: over $limit of the floor, or slower than the scalar path by more than" \
            "$margin, on the $path path in each of $attempts runs:" >&2
        over_limit >&2
        exit 1
    fi
    if [ "$(graphs_compared)" -ne 27 ]; then
        echo "error: $(graphs_compared) of the 27 graphs compared with the scalar path" >&2
        exit 1
    fi
    echo "ratio check, $path path: every graph, search and vertical scale within $limit of its" \
        "floor; every graph at most $(awk -v m="$margin" 'BEGIN { print 1 + m }') times the" \
        "scalar path's time"
done
