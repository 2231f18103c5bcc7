#!/usr/bin/env bash
# The packages a user installs, made with CPack and checked as a user gets them:
#   linux    the Debian package of build/default: its files and the dependencies that
#            dpkg-shlibdeps computed; then, unpacked into an empty folder, the analyzer
#            run from there with no library path set; python3-dar4410 the same, imported
#            from there by the system's python3, analysing the bundled examples;
#   windows  the ZIP of build/windows, unpacked into an empty folder: its files, README.txt's
#            CR LF line ends, each binary stripped with its debug file and its Windows
#            version in the PE header; a program built as Microsoft's tools build one,
#            against the bundle's DAR4410.lib and VUDU4410.lib (directly, and by CMake with
#            clang-cl through the bundle's CMake package), run there under wine, and the
#            analyzer.
# Each run is repeated with one library removed from the unpacked copy, and must then
# fail: the files are taken from the package and from nowhere else.
# Usage: test-packages.sh [linux|windows|all]   (default all)
set -euo pipefail
cd "$(dirname "$0")/.."
part=${1:-all}

fail() {
  echo "error: $*" >&2
  exit 1
}

# The project's version, as the build wrote it.
version_of() {
  sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$1/CMakeCache.txt"
}

# expect_files LISTING FILE...: each FILE is a line of LISTING.
expect_files() {
  local listing=$1 file
  shift
  for file in "$@"; do
    grep -qxF -- "$file" <<<"$listing" || fail "the package has no $file"
  done
}

linux_package() {
  local build=build/default
  cmake --preset default >/dev/null
  cmake --build --preset default
  rm -rf "$build/packages"
  cpack --preset default
  local version deb
  version=$(version_of "$build")
  deb=$build/packages/dar4410_${version}_$(dpkg --print-architecture).deb
  [ -f "$deb" ] || fail "cpack made no $deb"

  echo "--- dpkg-deb -I $deb"
  dpkg-deb -I "$deb"
  echo "--- dpkg-deb -c $deb"
  dpkg-deb -c "$deb"
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  # Computed, not written: each with the least version that the binaries' symbols need.
  for dep in libc6 libstdc++6; do
    case ", $depends" in
    *", $dep (>= "*) ;;
    *) fail "Depends ($depends) lacks the computed $dep" ;;
    esac
  done
  expect_files "$(dpkg-deb -c "$deb" | awk '{print $6}')" \
    ./usr/bin/dar4410 ./usr/lib/libdar4410.so ./usr/lib/libdar4410.so.1 \
    ./usr/lib/libvudu4410.so ./usr/include/dar4410.h ./usr/include/dar4410_version.h \
    ./usr/include/vudu4410.h ./usr/include/vudu4410_sim.h \
    ./usr/lib/cmake/dar4410/dar4410Config.cmake ./usr/lib/pkgconfig/dar4410.pc \
    ./usr/share/dar4410/examples/smf-25km.json ./usr/share/dar4410/schemas/measurement.schema.json \
    ./usr/share/dar4410/schemas/report.schema.json ./usr/share/dar4410/schemas/limits.schema.json \
    ./usr/share/dar4410/schemas/compare.schema.json ./usr/share/dar4410/schemas/route.schema.json \
    ./usr/share/dar4410/schemas/route-file.schema.json \
    ./usr/share/dar4410/limits/itu-t.json ./usr/share/dar4410/limits/SOURCES.md \
    ./usr/share/dar4410/limits/examples/customer-limits.json \
    ./usr/share/doc/dar4410/copyright ./usr/share/man/man1/dar4410.1.gz \
    ./usr/share/bash-completion/completions/dar4410

  local root=$build/package-test
  rm -rf "$root"
  mkdir -p "$root/unpacked"
  dpkg-deb -x "$deb" "$root/unpacked"
  local usr=$root/unpacked/usr example
  example=$usr/share/dar4410/examples/smf-25km.json
  echo "--- dar4410 cd $example (from the unpacked package, no library path)"
  env -u LD_LIBRARY_PATH "$usr/bin/dar4410" cd "$example" | tee "$root/report.txt"
  # The packaged analyzer is the build's: the same report, to the last digit.
  "$build/tools/dar4410" cd "$example" >"$root/report.build.txt"
  cmp "$root/report.txt" "$root/report.build.txt" ||
    fail "the packaged analyzer's report differs from the build's"
  # The packaged limits file is one the packaged analyzer reads.
  env -u LD_LIBRARY_PATH "$usr/bin/dar4410" cd "$example" \
    --limits "$usr/share/dar4410/limits/examples/customer-limits.json" >/dev/null ||
    fail "the packaged analyzer does not judge the example against the packaged limits file"

  # The manual page as `man dar4410` shows it once installed, naming every subcommand.
  MANPATH=$usr/share/man MANWIDTH=80 man dar4410 >"$root/man.txt" 2>&1 ||
    fail "man dar4410 failed: $(cat "$root/man.txt")"
  for sub in cd sa report simulate; do
    grep -q "^   $sub\$" "$root/man.txt" || fail "man dar4410 has no section for $sub"
  done
  # The completion loads into bash and offers the subcommands.
  bash -c 'source "$1" && COMP_WORDS=(dar4410 re) COMP_CWORD=1 && _dar4410 && [ "${COMPREPLY[*]}" = report ]' \
    _ "$usr/share/bash-completion/completions/dar4410" || fail "the bash completion does not complete 're'"

  cp -a "$root/unpacked" "$root/incomplete"
  rm "$root/incomplete/usr/lib/libvudu4410.so"
  if env -u LD_LIBRARY_PATH "$root/incomplete/usr/bin/dar4410" cd "$example" >/dev/null 2>&1; then
    fail "the analyzer ran without the package's libvudu4410.so: it finds libraries elsewhere"
  fi
  echo "Linux package $deb: as expected"
  python_package "$build" "$version"
}

# python3-dar4410, made by the same cpack run: its files and dependencies; unpacked with the
# library's package into an empty folder, imported from there by the system's python3
# with no library path set, and every bundled example analysed as the build's analyzer
# analyses it. Then again without the library's package's libdar4410.so, which must fail.
python_package() {
  local build=$1 version=$2
  local deb=$build/packages/python3-dar4410_${version}_$(dpkg --print-architecture).deb
  [ -f "$deb" ] || fail "cpack made no $deb"
  echo "--- dpkg-deb -I $deb"
  dpkg-deb -I "$deb"
  local depends site=usr/lib/python3/dist-packages
  depends=$(dpkg-deb -f "$deb" Depends)
  for dep in "dar4410 (= $version)" "python3 (>= " python3-numpy; do
    case ", $depends" in
    *", $dep"*) ;;
    *) fail "python3-dar4410's Depends ($depends) lacks $dep" ;;
    esac
  done
  expect_files "$(dpkg-deb -c "$deb" | awk '{print $6}')" \
    ./$site/dar4410/__init__.py ./$site/dar4410/__init__.pyi ./$site/dar4410/lowlevel.py \
    ./$site/dar4410/py.typed
  dpkg-deb -c "$deb" | awk '{print $6}' | grep -q "^./$site/dar4410/_core\..*\.so$" ||
    fail "python3-dar4410 has no extension module"

  local root=$build/package-test/python
  rm -rf "$root"
  mkdir -p "$root"
  dpkg-deb -x "$build/packages/dar4410_${version}_$(dpkg --print-architecture).deb" "$root/unpacked"
  dpkg-deb -x "$deb" "$root/unpacked"
  local check=$root/check.py
  cat >"$check" <<'PY'
import glob, json, os, subprocess, sys
import dar4410
unpacked, analyzer = sys.argv[1], sys.argv[2]
assert dar4410.__file__.startswith(unpacked), dar4410.__file__
files = sorted(glob.glob(os.path.join(unpacked, "usr/share/dar4410/examples/*.json")))
assert files, "no examples in the package"
for path in files:
    command = "cd" if "dispersion" in dar4410.read(path).to_dict() else "sa"
    run = dar4410.analyze if command == "cd" else dar4410.analyze_attenuation
    result = run(path)
    expected = json.loads(subprocess.run([analyzer, command, "--json", path],
                                         capture_output=True, text=True).stdout)
    assert result.to_dict() == expected, path
    print(f"{command} {os.path.basename(path)}: {len(result.graph())} graph points, as the analyzer")
PY
  echo "--- python3 (the system's) imports dar4410 from the unpacked packages"
  env -u LD_LIBRARY_PATH PYTHONPATH="$root/unpacked/$site" /usr/bin/python3 "$check" \
    "$(cd "$root/unpacked" && pwd)" "$build/tools/dar4410" || fail "the packaged module failed"
  rm "$root/unpacked/usr/lib/libdar4410.so.1"
  if env -u LD_LIBRARY_PATH PYTHONPATH="$root/unpacked/$site" /usr/bin/python3 -c "import dar4410" \
    >/dev/null 2>&1; then
    fail "dar4410 imported without the package's libdar4410.so.1: it finds libraries elsewhere"
  fi
  echo "Python package $deb: as expected"
}

windows_package() {
  local build=build/windows
  cmake --preset windows >/dev/null
  # Global: the exit trap ends the wineserver after this function has returned.
  wine_run=$(pwd)/$build/wine-run.sh
  "$wine_run" --server-start
  trap '"$wine_run" --server-stop' EXIT
  cmake --build --preset windows
  rm -rf "$build/packages"
  cpack --preset windows
  local version zip
  version=$(version_of "$build")
  zip=$build/packages/dar4410-${version}-win32.zip
  [ -f "$zip" ] || fail "cpack made no $zip"

  local root=$build/package-test
  rm -rf "$root"
  mkdir -p "$root"
  (cd "$root" && cmake -E tar xf "../packages/$(basename "$zip")")
  local top=$root/dar4410-${version}-win32
  echo "--- $zip"
  (cd "$top" && find . -type f | sort)
  expect_files "$(cd "$top" && find . -type f)" \
    ./bin/DAR4410.dll ./bin/VUDU4410.dll ./bin/DAR4410.dll.debug ./bin/VUDU4410.dll.debug \
    ./lib/DAR4410.def ./lib/DAR4410.lib ./lib/VUDU4410.def ./lib/VUDU4410.lib \
    ./lib/libDAR4410.dll.a ./lib/libVUDU4410.dll.a ./include/dar4410.h ./include/dar4410_version.h \
    ./include/vudu4410.h ./include/vudu4410_sim.h ./README.txt ./share/dar4410/examples/smf-25km.json \
    ./share/dar4410/schemas/measurement.schema.json ./share/dar4410/schemas/report.schema.json \
    ./LICENSE.txt ./THIRD-PARTY-NOTICES.txt ./DLL_NOTES.txt \
    ./share/dar4410/schemas/limits.schema.json ./share/dar4410/limits/itu-t.json \
    ./share/dar4410/limits/SOURCES.md ./share/dar4410/limits/examples/customer-limits.json

  # The text files as Windows editors expect them: every line ends in CR LF.
  local text
  for text in README.txt DLL_NOTES.txt LICENSE.txt THIRD-PARTY-NOTICES.txt; do
    if LC_ALL=C grep -q $'[^\r]$\|^$' "$top/$text" || [ "$(tail -c 2 "$top/$text" | od -An -c | tr -d ' ')" != '\r\n' ]; then
      fail "$text has a line that does not end in CR LF"
    fi
  done

  # Each binary stripped, its symbols in the debug file that its .gnu_debuglink names, and
  # the lowest Windows version in its PE header: the exe imports functions of Windows
  # Vista (6.0), the DLLs nothing beyond Windows XP (5.1).
  local bin expected fields
  for bin in bin/dar4410.exe:6.0 bin/DAR4410.dll:5.1 bin/VUDU4410.dll:5.1; do
    expected=${bin#*:}
    bin=${bin%%:*}
    [ -f "$top/$bin" ] || continue
    i686-w64-mingw32-objdump -h "$top/$bin" | grep -q '\.gnu_debuglink' ||
      fail "$bin has no .gnu_debuglink"
    [ -f "$top/$bin.debug" ] || fail "the package has no $bin.debug"
    if i686-w64-mingw32-nm "$top/$bin" 2>/dev/null | grep -q .; then
      fail "$bin is not stripped"
    fi
    fields=$(i686-w64-mingw32-objdump -p "$top/$bin" | awk '
      $1 == "MajorOSystemVersion" {os = $2} $1 == "MinorOSystemVersion" {os = os "." $2}
      $1 == "MajorSubsystemVersion" {subsys = $2} $1 == "MinorSubsystemVersion" {subsys = subsys "." $2}
      END {print os, subsys}')
    [ "$fields" = "$expected $expected" ] ||
      fail "$bin: operating-system and subsystem versions $fields, not $expected"
    echo "$bin: stripped, debug file $bin.debug, Windows version $expected in its header"
  done

  # The program links nothing but the bundle's import libraries, with /safeseh (lld-link's
  # default for x86, said here): the libraries that lld-link makes hold import entries
  # only, no object that would need a table of safe exception handlers, where mingw's
  # libVUDU4410.dll.a, objects written by dlltool without one, is refused. It goes beside
  # the DLLs.
  local probe=$root/probe
  mkdir -p "$probe"
  clang --target=i686-pc-windows-msvc -ffreestanding -O1 -Wall -Wextra -Werror \
    -I"$top/include" -c tests/package/msvc_import_probe.c -o "$probe/probe.obj"
  lld-link /nologo /subsystem:console /entry:probe_main /nodefaultlib /safeseh \
    /out:"$top/bin/dar_msvc_probe.exe" "$probe/probe.obj" "$top/lib/DAR4410.lib" \
    "$top/lib/VUDU4410.lib"
  # The same program built by CMake with clang-cl against the bundle's CMake package, which
  # names the .lib files for an MSVC compiler.
  cmake -S tests/package/msvc_consumer -B "$probe/cmake" -DCMAKE_SYSTEM_NAME=Windows \
    -DCMAKE_SYSTEM_PROCESSOR=x86 -DCMAKE_C_COMPILER=clang-cl-14 \
    -DCMAKE_C_COMPILER_TARGET=i686-pc-windows-msvc -DCMAKE_LINKER=lld-link \
    -DCMAKE_AR=llvm-lib -DCMAKE_MT=/bin/true -DCMAKE_RC_COMPILER=/bin/true \
    -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$(cd "$top" && pwd)" -DCMAKE_FIND_ROOT_PATH="$(cd "$top" && pwd)"
  cmake --build "$probe/cmake"
  cp "$probe/cmake/dar_msvc_consumer.exe" "$top/bin/"
  run_in_bundle() {
    (cd "$1" && "$wine_run" "${@:2}")
  }
  echo "--- bin/dar_msvc_probe.exe (linked with lld-link against lib/DAR4410.lib and lib/VUDU4410.lib)"
  run_in_bundle "$top" bin/dar_msvc_probe.exe || fail "the program against the .lib files failed ($?)"
  echo "--- bin/dar_msvc_consumer.exe (built by CMake with clang-cl through find_package)"
  run_in_bundle "$top" bin/dar_msvc_consumer.exe || fail "the CMake-built program failed ($?)"
  # The analyzer, once the Windows build makes it, is in the bundle and runs from there.
  local analyzer=()
  if [ -f "$build/bin/dar4410.exe" ]; then
    expect_files "$(cd "$top" && find . -type f)" ./bin/dar4410.exe
    analyzer=(bin/dar4410.exe cd share/dar4410/examples/smf-25km.json)
    echo "--- ${analyzer[*]}"
    run_in_bundle "$top" "${analyzer[@]}" || fail "dar4410.exe failed in the bundle"
  fi

  cp -a "$top" "$root/incomplete"
  rm "$root/incomplete/bin/VUDU4410.dll"
  if run_in_bundle "$root/incomplete" bin/dar_msvc_probe.exe >/dev/null 2>&1; then
    fail "the program ran without the bundle's VUDU4410.dll: it finds DLLs elsewhere"
  fi
  if [ ${#analyzer[@]} -gt 0 ] && run_in_bundle "$root/incomplete" "${analyzer[@]}" >/dev/null 2>&1; then
    fail "dar4410.exe ran without the bundle's VUDU4410.dll"
  fi
  echo "Windows package $zip: as expected"
}

case "$part" in
linux) linux_package ;;
windows) windows_package ;;
all)
  linux_package
  windows_package
  ;;
*) fail "usage: $0 [linux|windows|all]" ;;
esac
