#!/usr/bin/env bash
# The manual page renders without a warning and covers every subcommand and exit status; the
# bash completion offers subcommands, an option's names and its set of values, as a user's
# shell would.
# Usage: man_page_test.sh DAR4410 PAGE.1 COMPLETION
set -euo pipefail
program=$1 page=$2 completion=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

warnings=$(groff -man -ww -z "$page" 2>&1) || fail "groff: $warnings"
[ -z "$warnings" ] || fail "groff warns: $warnings"
text=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
subcommands=$("$program" --help | awk '/^Subcommands:/{s=1;next} s&&/^  [a-z]/{print $1}')
[ -n "$subcommands" ] || fail "no subcommands in the help"
for sub in $subcommands; do
  grep -q "^   $sub\$" <<<"$text" || fail "the page has no section for $sub"
  # Every option the subcommand's help lists is on the page (the hidden ones are in neither).
  for option in $("$program" "$sub" --help | grep -o -E '^  (-[a-z],)?--[a-z0-9-]+' | sed 's/.*--/--/'); do
    [ "$option" = --help ] || grep -q -- "$option" <<<"$text" || fail "$sub $option missing from the page"
  done
done

# The exit statuses the program's help gives are the page's.
for status in $("$program" --help | awk '/^Exit status:/{s=1;next} s&&/^  [0-9]/{print $1}'); do
  sed -n '/^EXIT STATUS/,/^ENVIRONMENT/p' <<<"$text" | grep -q "^       $status " ||
    fail "exit status $status missing from the page"
done

# shellcheck source=/dev/null
source "$completion"
complete_words() { # WORD... : what completing the last word offers
  COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMPREPLY=()
  _dar4410
  echo "${COMPREPLY[*]}"
}
while IFS='|' read -r words expected; do
  # shellcheck disable=SC2086
  got=$(complete_words $words "")
  [ "$got" = "$expected" ] || fail "completing '$words ': got '$got', expected '$expected'"
done <<'CASES'
dar4410 cd --axis|wavelength frequency
dar4410 report --pages|all failing none
dar4410 report --paper|a4 letter
dar4410 cd --aprox|sellmeier3 quadratic sellmeier5
CASES
while IFS='|' read -r words expected; do
  # shellcheck disable=SC2086
  got=$(complete_words $words)
  [ "$got" = "$expected" ] || fail "completing '$words': got '$got', expected '$expected'"
done <<'CASES'
dar4410 si|simulate
dar4410 cd --ax|--axis
dar4410 report --pa|--pages --paper
dar4410 report --pap|--paper
dar4410 --vers|--version
CASES
echo "manual page and completion: as expected"
