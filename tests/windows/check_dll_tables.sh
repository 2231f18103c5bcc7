#!/bin/sh
# The export and import tables of DAR4410.dll, as objdump reads them from the file,
# against the names the instrument's application and data library use:
#   - the export table holds exactly the sixteen decorated names;
#   - the DLL imports from KERNEL32.dll, msvcrt.dll and VUDU4410.dll only, and from
#     VUDU4410.dll exactly the sixteen decorated names;
#   - a program linked with the import library imports decorated names from DAR4410.dll.
# Usage: check_dll_tables.sh OBJDUMP DAR4410.dll EXPORTS.txt IMPORTS.txt PROGRAM.exe
set -eu
objdump=$1 dll=$2 exports=$3 imports=$4 program=$5
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Names of the export table, one a line.
export_names() {
  "$objdump" -p "$1" | awk '
    /^\[Ordinal\/Name Pointer\] Table/ { on = 1; next }
    on && NF == 0 { on = 0 }
    on { sub(/^[ \t]*\[[ 0-9]*\][ \t]*/, ""); print }'
}
# "DLL name" then "DLL name<TAB>imported name" lines of the import tables.
import_names() {
  "$objdump" -p "$1" | awk '
    /^\tDLL Name: / { dll = $3; print dll; next }
    /^\tvma: / { on = dll != ""; next }
    on && NF == 0 { on = 0; dll = "" }
    on { print dll "\t" $NF }'
}

status=0
compare() { # what, expected file, actual file
  if ! diff -u "$2" "$3" >"$tmp/diff"; then
    echo "FAIL: $1 (- expected, + found):"
    sed -n '3,$p' "$tmp/diff"
    status=1
  else
    echo "ok: $1: $(wc -l <"$3") names"
  fi
}

sort "$exports" >"$tmp/exports.want"
export_names "$dll" | sort >"$tmp/exports.got"
compare "export table of $(basename "$dll")" "$tmp/exports.want" "$tmp/exports.got"

import_names "$dll" >"$tmp/imports"
printf 'KERNEL32.dll\nVUDU4410.dll\nmsvcrt.dll\n' | sort -f >"$tmp/dlls.want"
grep -v "$(printf '\t')" "$tmp/imports" | sort -f >"$tmp/dlls.got"
compare "DLLs imported by $(basename "$dll")" "$tmp/dlls.want" "$tmp/dlls.got"

sort "$imports" >"$tmp/imports.want"
awk -F '\t' 'NF == 2 && $1 == "VUDU4410.dll" { print $2 }' "$tmp/imports" | sort >"$tmp/imports.got"
compare "names imported from VUDU4410.dll" "$tmp/imports.want" "$tmp/imports.got"

import_names "$program" | awk -F '\t' 'NF == 2 && $1 == "DAR4410.dll" { print $2 }' |
  sort >"$tmp/program.got"
if [ ! -s "$tmp/program.got" ]; then
  echo "FAIL: $(basename "$program") imports nothing from DAR4410.dll"
  status=1
elif comm -13 "$tmp/exports.want" "$tmp/program.got" | grep . >"$tmp/stray"; then
  echo "FAIL: $(basename "$program") imports names that DAR4410.dll does not export:"
  cat "$tmp/stray"
  status=1
else
  echo "ok: $(basename "$program") imports $(wc -l <"$tmp/program.got") decorated names"
fi
exit $status
