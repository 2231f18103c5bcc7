#!/usr/bin/env bash
# The start of a process: `DAR4410 --version` of each analyzer given against minimal.cpp (a
# C++ program that prints one line through the standard streams), built here with the same
# compiler at -O2. Prints each program's instructions (valgrind's callgrind, the whole
# process: the loader, the libraries' constructors, main) and its ratio to the minimal
# program's, then the wall time of one start: ROUNDS rounds (default 5) in which every
# program starts STARTS times in a row (default 200), the programs alternating round by
# round; the fastest round of each counts.
#   bench/start/start.sh DAR4410 [DAR4410...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
rounds=${ROUNDS:-5}
starts=${STARTS:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
${CXX:-c++} -O2 "$here/minimal.cpp" -o "$work/minimal"
programs=("$work/minimal")
for dar in "$@"; do programs+=("$(realpath "$dar")"); done

# run PROGRAM: one start; the analyzers with --version.
run() {
    if [ "$1" = "$work/minimal" ]; then "$1"; else "$1" --version; fi
}
instructions() {
    (cd "$work" && valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" \
        $( [ "$1" = "$work/minimal" ] && echo "$1" || echo "$1 --version" ) 2>&1 >/dev/null |
        awk '/Collected :/ {print $4}')
}
floor=$(instructions "$work/minimal")
echo "instructions (callgrind):"
for p in "${programs[@]}"; do
    n=$(instructions "$p")
    awk -v p="$p" -v n="$n" -v f="$floor" 'BEGIN {printf "  %-60s %12d  %.2fx\n", p, n, n / f}'
done
echo "wall time of one start, fastest of $rounds rounds of $starts starts:"
for r in $(seq 1 "$rounds"); do
    for i in "${!programs[@]}"; do
        s=$(date +%s%N)
        for _ in $(seq 1 "$starts"); do run "${programs[$i]}" >/dev/null; done
        e=$(date +%s%N)
        echo "$i $(( (e - s) / starts ))" >>"$work/times"
    done
done
floorNs=$(awk '$1 == 0 {if (!m || $2 < m) m = $2} END {print m}' "$work/times")
for i in "${!programs[@]}"; do
    awk -v i="$i" -v p="${programs[$i]}" -v f="$floorNs" \
        '$1 == i {if (!m || $2 < m) m = $2} END {printf "  %-60s %8.3f ms  %.2fx\n", p, m / 1e6, m / f}' \
        "$work/times"
done
