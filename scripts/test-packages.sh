#!/usr/bin/env bash
# The packages a user installs, made with CPack and checked as a user gets them:
#   linux    the Debian package of build/default: its files and the dependencies that
#            dpkg-shlibdeps computed; then, unpacked into an empty folder, the analyzer
#            run from there with no library path set;
#   windows  the ZIP of build/windows, unpacked into an empty folder: a program built as
#            Microsoft's tools build one, against the bundle's DAR4410.lib, run there
#            under wine (and the analyzer, once the Windows build makes dar4410.exe).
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
    ./usr/share/dar4410/schemas/report.schema.json ./usr/share/dar4410/schemas/compare.schema.json \
    ./usr/share/dar4410/schemas/route.schema.json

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

  cp -a "$root/unpacked" "$root/incomplete"
  rm "$root/incomplete/usr/lib/libvudu4410.so"
  if env -u LD_LIBRARY_PATH "$root/incomplete/usr/bin/dar4410" cd "$example" >/dev/null 2>&1; then
    fail "the analyzer ran without the package's libvudu4410.so: it finds libraries elsewhere"
  fi
  echo "Linux package $deb: as expected"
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
    ./bin/DAR4410.dll ./bin/VUDU4410.dll ./lib/DAR4410.def ./lib/DAR4410.lib \
    ./lib/libDAR4410.dll.a ./include/dar4410.h ./include/dar4410_version.h \
    ./include/vudu4410.h ./README.txt ./share/dar4410/examples/smf-25km.json \
    ./share/dar4410/schemas/measurement.schema.json ./share/dar4410/schemas/report.schema.json

  # The program links nothing but the bundle's import library; it goes beside the DLLs.
  local probe=$root/probe
  mkdir -p "$probe"
  clang --target=i686-pc-windows-msvc -ffreestanding -O1 -Wall -Wextra -Werror \
    -I"$top/include" -c tests/package/msvc_import_probe.c -o "$probe/probe.obj"
  lld-link /nologo /subsystem:console /entry:probe_main /nodefaultlib \
    /out:"$top/bin/dar_msvc_probe.exe" "$probe/probe.obj" "$top/lib/DAR4410.lib"
  run_in_bundle() {
    (cd "$1" && "$wine_run" "${@:2}")
  }
  echo "--- bin/dar_msvc_probe.exe (linked with lld-link against lib/DAR4410.lib)"
  run_in_bundle "$top" bin/dar_msvc_probe.exe || fail "the program against DAR4410.lib failed ($?)"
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
