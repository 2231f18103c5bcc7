#!/usr/bin/env bash
# The whole Linux test suite built with AddressSanitizer and UndefinedBehaviorSanitizer
# (gcc): any report ends its test with a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset sanitize
# The instrumentation must not replace the library's own floating-point options.
flags=build/sanitize/src/CMakeFiles/dar4410_core.dir/flags.make
for opt in -ffp-contract=off -fno-builtin-pow -fsanitize=address,undefined; do
  grep -q -- "$opt" "$flags" || { echo "error: $opt missing from the library's flags" >&2; exit 1; }
done
cmake --build --preset sanitize
ctest --preset sanitize
