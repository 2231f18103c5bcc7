#!/bin/sh
# Fails unless the dynamic symbols that the shared library defines are exactly the
# sixteen exported a_* functions.
set -eu
lib=$1
expected='a_CDCalcCoef a_CDCalcLevel a_CDGetCoef a_CDGetTotalDispersion a_CDGetVertScale
a_CDGetZeroDispWavelen a_CDMakeGraph a_FreqToPosition a_FreqToWlen a_PositionToFreq
a_PositionToWlen a_SACalcLevel a_SAMakeGraph a_SetCdGraphDataPos a_WlenToFreq a_WlenToPosition'
actual=$(nm -D --defined-only "$lib" | awk '{print $NF}' | sort)
want=$(echo $expected | tr ' ' '\n' | sort)
if [ "$actual" != "$want" ]; then
  echo "exported symbols differ from the sixteen functions:"
  printf '%s\n' "$want" > /tmp/dar-exports-want.$$
  printf '%s\n' "$actual" | diff /tmp/dar-exports-want.$$ - || true
  rm -f /tmp/dar-exports-want.$$
  exit 1
fi
echo "exports: 16, as expected"
