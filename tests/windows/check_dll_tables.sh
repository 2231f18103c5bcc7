#!/bin/sh
# The tables and layout of DAR4410.dll, as objdump reads them from the file:
#   - the export table holds exactly the sixteen decorated names;
#   - the import tables hold exactly the "DLL name" pairs of the expected list: the data
#     library's sixteen decorated names and the few C run-time functions the code calls,
#     no DLL of the GCC run-time (libgcc, libstdc++, libwinpthread);
#   - nothing runs at load: no TLS directory, no constructor or TLS section, and an entry
#     point that returns without calling anything;
#   - the DLL is stripped and names its debug file, DLL.debug, which holds the symbols;
#   - a program linked with the import library imports decorated names from DAR4410.dll.
# Usage: check_dll_tables.sh OBJDUMP DAR4410.dll EXPORTS.txt IMPORTS.txt PROGRAM.exe
set -eu
objdump=$1 dll=$2 exports=$3 imports=$4 program=$5
name=$(basename "$dll")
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
fail() {
  echo "FAIL: $*"
  status=1
}
compare() { # what, expected file, actual file
  if ! diff -u "$2" "$3" >"$tmp/diff"; then
    fail "$1 (- expected, + found):"
    sed -n '3,$p' "$tmp/diff"
  else
    echo "ok: $1: $(wc -l <"$3") names"
  fi
}

sort "$exports" >"$tmp/exports.want"
export_names "$dll" | sort >"$tmp/exports.got"
compare "export table of $name" "$tmp/exports.want" "$tmp/exports.got"

import_names "$dll" >"$tmp/imports"
awk '{ print $1 "\t" $2 }' "$imports" | sort >"$tmp/imports.want"
awk -F '\t' 'NF == 2' "$tmp/imports" | sort >"$tmp/imports.got"
compare "names imported by $name" "$tmp/imports.want" "$tmp/imports.got"
if grep -i -E '^(libgcc|libstdc|libwinpthread)' "$tmp/imports" | grep -v "$(printf '\t')" \
  >"$tmp/gcc"; then
  fail "$name imports the GCC run-time: $(tr '\n' ' ' <"$tmp/gcc")"
fi

"$objdump" -p "$dll" >"$tmp/headers"
if ! grep -q -E '^Entry 9 0+ 0+ Thread Storage Directory' "$tmp/headers"; then
  fail "$name has a TLS directory: $(grep '^Entry 9 ' "$tmp/headers")"
else
  echo "ok: $name has no TLS directory"
fi
"$objdump" -h "$dll" | awk '$2 ~ /^\.(tls|CRT|ctors|dtors|init_array|fini_array)/ { print $2 }' \
  >"$tmp/sections"
if [ -s "$tmp/sections" ]; then
  fail "$name has start-up sections: $(tr '\n' ' ' <"$tmp/sections")"
fi

# The entry point's instructions up to its first return: no call, no jump elsewhere.
base=$(awk '$1 == "ImageBase" { print $2 }' "$tmp/headers")
entry=$(awk '$1 == "AddressOfEntryPoint" { print $2 }' "$tmp/headers")
start=$(printf '0x%x' $((0x$base + 0x$entry)))
"$objdump" -d --start-address="$start" --stop-address=$((start + 64)) "$dll" |
  awk -F '\t' 'NF >= 3 { print $3; if ($3 ~ /^ret/) exit }' >"$tmp/entry"
if ! grep -q '^ret' "$tmp/entry" || grep -q -E '^(call|jmp|j[a-z]+ )' "$tmp/entry"; then
  fail "the entry point of $name does more than return:"
  cat "$tmp/entry"
else
  echo "ok: the entry point of $name returns at once: $(tr -s ' ' <"$tmp/entry" | tr '\n' ';')"
fi

# Stripped, with the symbols in the file that .gnu_debuglink names.
if ! "$objdump" -t "$dll" | grep -q '^no symbols'; then
  fail "$name is not stripped"
fi
# The section holds the file name, a NUL (shown as ".") and a checksum.
link=$("$objdump" -s -j .gnu_debuglink "$dll" 2>/dev/null |
  awk '/^ [0-9a-f]+ / { s = s substr($0, 48) } END { print s }')
case "$link" in
"$name.debug."*)
  if "$objdump" -t "$dll.debug" | grep -q '_a_CDCalcLevel@20$'; then
    echo "ok: $name is stripped; its symbols are in $name.debug"
  else
    fail "$name.debug does not hold the symbols of $name"
  fi
  ;;
*) fail "$name does not name $name.debug as its debug file (.gnu_debuglink: '$link')" ;;
esac

import_names "$program" | awk -F '\t' 'NF == 2 && $1 == "DAR4410.dll" { print $2 }' |
  sort >"$tmp/program.got"
if [ ! -s "$tmp/program.got" ]; then
  fail "$(basename "$program") imports nothing from DAR4410.dll"
elif comm -13 "$tmp/exports.want" "$tmp/program.got" | grep . >"$tmp/stray"; then
  fail "$(basename "$program") imports names that DAR4410.dll does not export:"
  cat "$tmp/stray"
else
  echo "ok: $(basename "$program") imports $(wc -l <"$tmp/program.got") decorated names"
fi
exit $status
