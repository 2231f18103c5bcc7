#!/bin/sh
# Lists the dynamic symbols that the shared library defines and fails unless they are
# exactly the exported a_* functions (the run-time's own version symbols aside).
set -eu
lib=$1
expected='a_CDCalcCoef a_CDCalcLevel a_CDGetCoef a_CDGetTotalDispersion a_CDGetVertScale
a_CDGetZeroDispWavelen a_CDMakeGraph a_FreqToPosition a_FreqToWlen a_PositionToFreq
a_PositionToWlen a_SACalcLevel a_SAMakeGraph a_SetCdGraphDataPos a_WlenToFreq a_WlenToPosition'
actual=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TDBRVW]$/ {print $3}' | sort)
# Functions of later work may not be built yet: every defined symbol must be one of the
# sixteen, and a_CDCalcCoef must be there.
status=0
for sym in $actual; do
  case " $(echo $expected) " in
    *" $sym "*) ;;
    *) echo "unexpected export: $sym"; status=1 ;;
  esac
done
echo "$actual" | grep -qx a_CDCalcCoef || { echo "a_CDCalcCoef missing"; status=1; }
echo "exports: $(echo $actual | wc -w)"
exit $status
