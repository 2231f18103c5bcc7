#!/bin/sh
# Compares the results of the test measurements of two builds bit for bit and counts the
# differences by group (see results_dump.cpp). Fails when a result that no power of the
# run-time enters differs: every operation is one rounded double operation in a fixed
# order on both platforms, so the run-times' pow is the only thing that may differ.
# Then prints how far apart the differing results lie (ulp_distance.py).
# Usage: compare_results.sh LINUX_DUMP_OUTPUT WINDOWS_DUMP_OUTPUT
set -eu
linux=$1 windows=$2
if [ "$(awk '{print $1, $2}' "$linux" | md5sum)" != "$(awk '{print $1, $2}' "$windows" | md5sum)" ]; then
  echo "FAIL: the two builds did not produce the same results (labels differ)"
  exit 1
fi
paste -d ' ' "$linux" "$windows" | awk '
  { total++; count[$1]++ }
  $3 != $6 { diff++; differ[$1]++; if (shown[$1]++ < 3) example[$1] = example[$1] "\n    " $2 ": " $3 " / " $6 }
  END {
    for (g in count)
      printf "%-10s %6d results, %4d differ%s\n", g, count[g], differ[g] + 0, example[g]
    printf "total      %6d results, %4d differ (Linux / Windows)\n", total, diff + 0
    exit total == 0 || (differ["nopow"] + 0) != 0
  }'
python3 "$(dirname "$0")/ulp_distance.py" "$linux" "$windows"
