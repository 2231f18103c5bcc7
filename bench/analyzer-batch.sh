#!/usr/bin/env bash
# The analyzer over large batches: wall time and peak resident memory (GNU time's %e and %M)
# of cd (text summary; --json; --json with --summary-csv) and report over 10^3, 10^4 and 10^5
# copies of the bundled examples, cycling through the four (so a quarter are attenuation-only
# files, which cd refuses: exit status 2).
#   bash bench/analyzer-batch.sh ANALYZER [DIR] [extra options such as --jobs 4]
# DIR (default /tmp/dar-batch) receives the copies, the lists and the outputs.
set -euo pipefail
D=$1
W=${2:-/tmp/dar-batch}
shift $(($# >= 2 ? 2 : 1))
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$W/data" "$W/out"
examples=(smf-25km nzdsf-50km smf-40km-1490-off attenuation-smf)
if [ ! -f "$W/data/f99999.json" ]; then
  for i in $(seq 0 99999); do cp "$root/examples/${examples[$((i % 4))]}.json" "$W/data/f$i.json"; done
fi
for n in 1000 10000 100000; do
  seq 0 $((n - 1)) | sed "s|^|$W/data/f|; s|\$|.json|" >"$W/list$n.txt"
done
one() {
  local label=$1
  shift
  /usr/bin/time -f "%e %M" -o "$W/out/time" "$@" >/dev/null 2>"$W/out/stderr" || true
  read -r seconds kib < <(tail -1 "$W/out/time")
  echo "$label: ${seconds} s, $((kib / 1024)) MB peak"
}
for n in 1000 10000 100000; do
  L=$W/list$n.txt
  one "cd N=$n" "$D" cd --files-from "$L" "$@"
  one "cd --json N=$n" "$D" cd --json --files-from "$L" "$@"
  one "cd --json --summary-csv N=$n" "$D" cd --json --files-from "$L" --summary-csv "$W/out/s.csv" "$@"
  [ "$n" -le 10000 ] && one "report N=$n" "$D" report --files-from "$L" -o "$W/out/r.html" "$@"
done
one "report --pages none N=100000" "$D" report --pages none --files-from "$W/list100000.txt" -o "$W/out/r.html" "$@"
one "report --pages failing N=100000" "$D" report --pages failing --files-from "$W/list100000.txt" -o "$W/out/r.html" "$@"
