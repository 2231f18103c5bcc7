#!/usr/bin/env bash
# Valgrind memcheck over the unit tests of the Linux build (preset default): every test in
# a process of its own, as under CTest, and any memcheck error (invalid access, use of an
# uninitialised value, a definite leak) fails the stage. Tests that cannot run under
# valgrind are skipped, each with its reason. DAR_VALGRIND_JOBS processes at a time
# (default 4).
set -euo pipefail
cd "$(dirname "$0")/.."
command -v valgrind >/dev/null || { echo "error: valgrind is not installed (scripts/install-deps.sh)" >&2; exit 1; }
cmake --preset default
cmake --build --preset default
bin=build/default/tests
logs=build/default/valgrind
rm -rf "$logs"
mkdir -p "$logs"

# Skipped here, with the reason printed:
#  - valgrind runs SSE arithmetic in round-to-nearest only and ignores unmasked traps, so
#    a test that hands the fit a trapping, rounding-upward state tests valgrind's emulation;
#  - the allocation check replaces the process's allocator, which memcheck replaces too.
skip_filter='FitTest.ResetsFloatingPointStateToDefault'
echo "skipped: FitTest.ResetsFloatingPointStateToDefault (unmasked floating-point traps and" \
  "directed rounding, which valgrind does not emulate)"
echo "skipped: $bin/hardening/dar_hardening_tests (its counting allocator replaces the one" \
  "that memcheck substitutes)"
# 10^7 wide-integer comparisons take minutes under valgrind; a sample of them still runs.
export DAR_DECADE_RANDOM_COUNT=100000
echo "reduced: DecadeTest.AgreesOnRandomDoublesOfEveryExponent to $DAR_DECADE_RANDOM_COUNT" \
  "random doubles (the full 10^7 runs in the other stages)"
export DAR_ROUNDING_RANDOM_COUNT=100000
echo "reduced: DecimalRoundTest.AgreesWithTheIntegerTruncationOnRandomInputs and" \
  "DecimalRoundTest.KernelsRoundToWholeNanometresAsTheIntegerTruncationOnRandomInputs to" \
  "$DAR_ROUNDING_RANDOM_COUNT random inputs each (the full 10^7 runs in the other stages)"

# "binary test-name" lines, test names as --gtest_filter takes them.
list_tests() {
  "$1" --gtest_list_tests | awk -v bin="$1" '
    /^[^ ]/ { suite = $1; next }
    /^  / { print bin, suite $1 }'
}
programs=("$bin/dar_unit_tests" "$bin/dar_interface_tests" "$bin/dar_pow_count_tests")
for p in "${programs[@]}"; do list_tests "$p"; done | grep -v -F "$skip_filter" >"$logs/tests"
echo "memcheck over $(wc -l <"$logs/tests") tests of ${#programs[@]} programs, and $bin/dar_interpose_test"

run_one() { # binary test
  log="$logs/$(basename "$1").$(echo "$2" | tr '/' '_').log"
  if ! valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
      --errors-for-leak-kinds=definite --track-origins=yes --quiet \
      "$1" --gtest_filter="$2" >"$log" 2>&1; then
    echo "FAIL: $2 ($1), log in $log"
    return 1
  fi
}
export -f run_one
export logs
status=0
xargs -P "${DAR_VALGRIND_JOBS:-4}" -L 1 bash -c 'run_one "$0" "$1"' <"$logs/tests" || status=1
valgrind --tool=memcheck --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite \
  --quiet "$bin/dar_interpose_test" >"$logs/dar_interpose_test.log" 2>&1 || {
  echo "FAIL: $bin/dar_interpose_test, log in $logs/dar_interpose_test.log"
  status=1
}
if [ "$status" -ne 0 ]; then
  echo "memcheck found errors" >&2
  exit 1
fi
echo "memcheck: no error"
