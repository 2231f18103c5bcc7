#!/usr/bin/env bash
# The cost of the HTML report against the plain batch over the same files: 50 copies of each
# bundled example (250 files), `cd` over them and `report` of them, each run RUNS times
# (default 9); prints the median wall time and the median CPU time (user + system) of each
# and their ratio. CPU time is the steadier figure on a shared machine.
#   bench/report_cost.sh [DAR4410]    (default: build/default/tools/dar4410)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
dar=$(realpath "${1:-$here/build/default/tools/dar4410}")
runs=${RUNS:-9}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for i in $(seq 1 50); do
    for f in "$here"/examples/*.json; do cp "$f" "$work/$(basename "$f" .json)-$i.json"; done
done
export SOURCE_DATE_EPOCH=1700000000
TIMEFORMAT='%3R %3U %3S'
cd "$work"
# median WHAT ARGS...: "wall cpu" medians in seconds over the runs.
median() {
    for _ in $(seq 1 "$runs"); do
        { time "$dar" "$@" >/dev/null 2>&1 || true; } 2>"$work/t"
        awk '{printf "%s %.3f\n", $1, $2 + $3}' "$work/t"
    done >"$work/all"
    local wall cpu
    wall=$(cut -d' ' -f1 "$work/all" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
    cpu=$(cut -d' ' -f2 "$work/all" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
    echo "$wall $cpu"
}
read -r cdWall cdCpu < <(median cd ./*.json)
read -r reportWall reportCpu < <(median report ./*.json -o "$work/report.html")
echo "cd:     wall ${cdWall} s, cpu ${cdCpu} s (median of $runs)"
echo "report: wall ${reportWall} s, cpu ${reportCpu} s (median of $runs)"
awk -v a="$reportWall" -v b="$cdWall" -v c="$reportCpu" -v d="$cdCpu" \
    'BEGIN {printf "report / cd: wall %.1fx, cpu %.1fx\n", a / b, c / d}'
