#!/usr/bin/env bash
# The analyzer of both builds on every bundled example: each dispersion example under each
# approximation, graph and axis, with the G.652.D check, and the attenuation example; per
# run the exit status, standard error, JSON document and graph CSV, compared by
# compare_analyzer.py (identical, but for what pow enters through a Sellmeier fit).
# Run from the project's folder, so that both see the same relative file names.
# Usage: compare_analyzer.sh LINUX_ANALYZER WINDOWS_ANALYZER OUT_DIR
set -euo pipefail
linux=$1 windows=$2 out=$3
rm -rf "$out"
mkdir -p "$out/linux" "$out/windows"

# run NAME ARGS...: the analyzer of each build, outputs under NAME.
run() {
  local name=$1 side tool status
  shift
  for side in linux windows; do
    tool=$linux
    [ $side = windows ] && tool=$windows
    status=0
    "$tool" "$@" --json --csv "$out/$side/$name.csv" >"$out/$side/$name.json" \
      2>"$out/$side/$name.err" || status=$?
    echo "$status" >"$out/$side/$name.status"
  done
}

for example in smf-25km nzdsf-50km smf-40km-1490-off; do
  run "$example" cd "examples/$example.json" --check g652d
  for aprox in sellmeier3 quadratic sellmeier5; do
    for graph in delay dispersion slope; do
      for axis in wavelength frequency; do
        run "$example-$aprox-$graph-$axis" cd "examples/$example.json" --aprox $aprox \
          --graph $graph --axis $axis --check g652d
      done
    done
  done
done
run attenuation-smf sa examples/attenuation-smf.json
run attenuation-smf-levels sa examples/attenuation-smf.json --at 1260,1383,1490,1650

python3 "$(dirname "$0")/compare_analyzer.py" "$out/linux" "$out/windows"
