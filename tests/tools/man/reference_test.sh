#!/usr/bin/env bash
# The committed command reference (docs/reference) is what the program's help texts give, page
# for page and byte for byte, and has an entry for every option each command's help lists.
# Usage: reference_test.sh DAR4410 MAKE_REFERENCE.py COMMITTED_DIR
set -euo pipefail
program=$1 generator=$2 committed=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$generator" "$program" "$work"
if ! difference=$(diff -ru "$committed" "$work"); then
  echo "$difference" >&2
  fail "docs/reference differs from the help texts; write it again with" \
    "'cmake --build build/default --target dar4410_reference' and commit it"
fi
subcommands=$("$program" --help | awk '/^Subcommands:/{s=1;next} /^[A-Z]/{s=0} s&&/^  [a-z]/{print $1}')
[ -n "$subcommands" ] || fail "no subcommands in the help"
for sub in $subcommands; do
  page=$work/$sub.md
  [ -f "$page" ] || fail "no page for $sub"
  grep -q '^## Exit status$' "$page" || fail "$sub.md has no exit status"
  for option in $("$program" "$sub" --help | grep -o -E '^  (-[a-z],)?--[a-z0-9-]+' | sed 's/.*--/--/'); do
    [ "$option" = --help ] || grep -q -- "^### \`$option\`\$" "$page" || fail "$sub $option has no entry in $sub.md"
  done
done
echo "command reference: as the help texts give it"
