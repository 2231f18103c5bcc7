#!/usr/bin/env bash
# The packages a user installs, made with CPack and checked as a user gets them:
#   linux    the Debian packages of build/default (libdar4410-1, libvudu4410, libdar4410-dev,
#            dar4410, python3-dar4410): two cpack runs give the same bytes; each package's
#            control fields and files; all installed by dpkg into one empty root, where the
#            analyzer, `man dar4410`, a C and a C++ program built against libdar4410-dev
#            with pkg-config and with CMake, and the Python module (imported by the
#            system's python3) run; lintian on every package, 0 errors and 0 warnings;
#   windows  the ZIP of build/windows, unpacked into an empty folder: its files, README.txt's
#            CR LF line ends, each binary stripped with its debug file and its Windows
#            version in the PE header; a program built as Microsoft's tools build one,
#            against the bundle's DAR4410.lib and VUDU4410.lib (directly, and by CMake with
#            clang-cl through the bundle's CMake package), run there under wine, and the
#            analyzer.
# Each run is repeated with one library removed from the installed or unpacked copy, and
# must then fail: the files are taken from the packages and from nowhere else.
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

# expect_control DEB FIELD VALUE: the package's control field FIELD is exactly VALUE.
expect_control() {
  local got
  got=$(dpkg-deb -f "$1" "$2")
  [ "$got" = "$3" ] || fail "$(basename "$1"): $2 is '$got', not '$3'"
}

# expect_depends DEB ITEM...: each ITEM starts an entry of the package's Depends.
expect_depends() {
  local deb=$1 depends item
  depends=$(dpkg-deb -f "$deb" Depends)
  shift
  for item in "$@"; do
    case ", $depends" in
    *", $item"*) ;;
    *) fail "$(basename "$deb"): Depends ($depends) lacks $item" ;;
    esac
  done
}

# loaded_data_library FOLDER... -- PROGRAM...: runs each PROGRAM (a command line, read by
# the shell) with no LD_LIBRARY_PATH and a loader cache made by ldconfig from
# FOLDER... in that order, bound over /etc/ld.so.cache in a private mount namespace (the
# system's cache is untouched); prints the data library file that each loaded.
loaded_data_library() {
  local dirs=() cache
  while [ "$1" != -- ]; do
    dirs+=("$1")
    shift
  done
  shift
  cache=$(mktemp -d)
  printf '%s\n' "${dirs[@]}" >"$cache/ld.so.conf"
  ldconfig -C "$cache/ld.so.cache" -f "$cache/ld.so.conf" || fail "ldconfig could not make a cache"
  local namespace=(unshare --mount --propagation private)
  [ "$(id -u)" -eq 0 ] || namespace=(unshare --user --map-root-user --mount --propagation private)
  local program
  for program in "$@"; do
    # shellcheck disable=SC2016
    "${namespace[@]}" sh -c 'mount --bind "$1" /etc/ld.so.cache && shift && eval "exec env -u LD_LIBRARY_PATH LD_DEBUG=libs $*"' \
      _ "$cache/ld.so.cache" "$program" 2>"$cache/ld.txt" >/dev/null ||
      fail "$program failed with the loader cache of ${dirs[*]}: $(grep -v 'LD_DEBUG\|^ *[0-9]*:' "$cache/ld.txt" | head -5)"
    sed -n 's/^ *[0-9]*:\s*calling init: \(.*libvudu4410\.so\)$/\1/p' "$cache/ld.txt" | grep . ||
      fail "$program loaded no libvudu4410.so"
  done
  rm -rf "$cache"
}

# The Debian packages of build/default, made twice (the same bytes both times), checked as
# dpkg and a user get them: each package's control fields and files; all of them installed
# by dpkg into one empty root; there the analyzer, its manual page and completion, a C and
# a C++ program built against libdar4410-dev with pkg-config and with CMake, and the Python
# module, with the libraries found as the loader finds them; lintian on every package.
linux_package() {
  local build=build/default
  cmake --preset default >/dev/null
  cmake --build --preset default
  rm -rf "$build/packages"
  cpack --preset default
  local version arch multiarch debver
  version=$(version_of "$build")
  # The Debian version: the project's and the packaging revision (cmake/Packages.cmake).
  debver=$version-$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_RELEASE "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
  [ "$debver" != "$version-" ] || fail "no packaging revision in $build/CPackConfig.cmake"
  arch=$(dpkg --print-architecture)
  multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
  # The run-time library's package is named after its SONAME.
  local soname
  soname=$(objdump -p "$build/src/libdar4410.so" | awk '$1 == "SONAME" {print $2}')
  [ "$soname" = "libdar4410.so.${version%%.*}" ] || fail "libdar4410's SONAME is $soname"
  local runtime=libdar4410-${version%%.*}
  local packages=("$runtime" libvudu4410 libdar4410-dev dar4410 python3-dar4410)
  declare -A deb
  local p
  for p in "${packages[@]}"; do
    deb[$p]=$build/packages/${p}_${debver}_$arch.deb
    [ -f "${deb[$p]}" ] || fail "cpack made no ${deb[$p]}"
  done
  [ "$(find "$build/packages" -maxdepth 1 -name '*.deb' | wc -l)" -eq ${#packages[@]} ] ||
    fail "cpack made other packages than ${packages[*]}: $(ls "$build/packages")"

  # Reproducible: a second run of cpack gives the same bytes.
  local first=$build/package-test/first-run
  rm -rf "$first"
  mkdir -p "$first"
  cp "$build"/packages/*.deb "$first/"
  cpack --preset default >/dev/null
  for p in "${packages[@]}"; do
    cmp "${deb[$p]}" "$first/$(basename "${deb[$p]}")" ||
      fail "two runs of cpack made different bytes of $(basename "${deb[$p]}")"
  done

  # Control fields. Every package: the version with its revision, the one maintainer
  # setting, no maintainer script (the libraries' ldconfig is dpkg's trigger).
  local contact control
  contact=$(sed -n 's/^DAR_PACKAGE_CONTACT:[A-Z]*=//p' "$build/CMakeCache.txt")
  for p in "${packages[@]}"; do
    echo "--- dpkg-deb -I ${deb[$p]}"
    dpkg-deb -I "${deb[$p]}"
    expect_control "${deb[$p]}" Package "$p"
    expect_control "${deb[$p]}" Version "$debver"
    expect_control "${deb[$p]}" Source dar4410
    expect_control "${deb[$p]}" Maintainer "$contact"
    control=$build/package-test/control/$p
    rm -rf "$control"
    mkdir -p "$(dirname "$control")"
    dpkg-deb -e "${deb[$p]}" "$control"
    for script in preinst postinst prerm postrm config; do
      [ ! -e "$control/$script" ] || fail "$p has a maintainer script $script"
    done
    # Each library package asks for ldconfig through the trigger, and only they do.
    case $p in
    "$runtime" | libvudu4410)
      [ "$(cat "$control/triggers")" = "activate-noawait ldconfig" ] ||
        fail "$p's triggers file is not 'activate-noawait ldconfig'"
      ;;
    *) [ ! -e "$control/triggers" ] || fail "$p has a triggers file" ;;
    esac
  done
  for p in "$runtime" libvudu4410 libdar4410-dev; do
    expect_control "${deb[$p]}" Multi-Arch same
  done
  # (dpkg-deb -f gives a field's default when the package has none: "no".)
  for p in dar4410 python3-dar4410; do
    expect_control "${deb[$p]}" Multi-Arch no
  done
  # report --pdf's browser and a PostgreSQL server are suggested, not required: nothing else
  # needs them; the archive's Python side suggests what its frames and dask read through.
  expect_control "${deb[dar4410]}" Suggests "chromium, postgresql"
  expect_control "${deb[python3-dar4410]}" Suggests \
    "python3-pandas, python3-psycopg2, python3-dask, python3-sqlalchemy"
  for p in "$runtime" libvudu4410 libdar4410-dev; do
    expect_control "${deb[$p]}" Suggests ""
  done
  expect_control "${deb[$runtime]}" Section libs
  expect_control "${deb[libdar4410-dev]}" Section libdevel
  [ "$(cat "$build/package-test/control/$runtime/shlibs")" = "libdar4410 ${version%%.*} $runtime (>= $debver)" ] ||
    fail "$runtime's shlibs: $(cat "$build/package-test/control/$runtime/shlibs")"
  # The data library by name only, so that a package providing another one will do;
  # the C and C++ run-times as dpkg-shlibdeps computed them, with their least versions.
  expect_depends "${deb[$runtime]}" "libvudu4410," "libc6 (>= "
  expect_depends "${deb[libvudu4410]}" "libc6 (>= "
  expect_depends "${deb[libdar4410-dev]}" "$runtime (= $debver)" "libvudu4410"
  expect_depends "${deb[dar4410]}" "$runtime (= $debver)" "libvudu4410," "libc6 (>= " "libstdc++6 (>= " \
    "libsqlite3-0 (>= " "libpq5 (>= "
  expect_depends "${deb[python3-dar4410]}" "$runtime (= $debver)" "libvudu4410," "python3 (>= " python3-numpy

  # Files: each package's own, its copyright file and changelog; no file in two packages.
  local lib=./usr/lib/$multiarch listing all=""
  for p in "${packages[@]}"; do
    echo "--- dpkg-deb -c ${deb[$p]}"
    dpkg-deb -c "${deb[$p]}"
    listing=$(dpkg-deb -c "${deb[$p]}" | awk '$6 !~ /\/$/ {print $6}')
    expect_files "$listing" "./usr/share/doc/$p/copyright" "./usr/share/doc/$p/changelog.Debian.gz"
    all+=$listing$'\n'
  done
  [ -z "$(sort <<<"$all" | uniq -d)" ] || fail "files in two packages: $(sort <<<"$all" | uniq -d)"
  expect_files "$(dpkg-deb -c "${deb[$runtime]}" | awk '{print $6}')" \
    "$lib/libdar4410.so.$version" "$lib/libdar4410.so.${version%%.*}"
  expect_files "$(dpkg-deb -c "${deb[libvudu4410]}" | awk '{print $6}')" "$lib/libvudu4410.so"
  expect_files "$(dpkg-deb -c "${deb[libdar4410-dev]}" | awk '{print $6}')" \
    "$lib/libdar4410.so" ./usr/include/dar4410.h ./usr/include/dar4410_version.h \
    ./usr/include/vudu4410.h ./usr/include/vudu4410_sim.h \
    "$lib/cmake/dar4410/dar4410Config.cmake" "$lib/pkgconfig/dar4410.pc"
  expect_files "$(dpkg-deb -c "${deb[dar4410]}" | awk '{print $6}')" \
    ./usr/bin/dar4410 ./usr/share/man/man1/dar4410.1.gz ./usr/share/bash-completion/completions/dar4410 \
    ./usr/share/dar4410/examples/smf-25km.json ./usr/share/dar4410/schemas/measurement.schema.json \
    ./usr/share/dar4410/schemas/report.schema.json ./usr/share/dar4410/schemas/limits.schema.json \
    ./usr/share/dar4410/schemas/compare.schema.json ./usr/share/dar4410/schemas/route.schema.json \
    ./usr/share/dar4410/schemas/route-file.schema.json \
    ./usr/share/dar4410/limits/itu-t.json ./usr/share/dar4410/limits/SOURCES.md \
    ./usr/share/dar4410/limits/examples/customer-limits.json
  local site=usr/lib/python3/dist-packages
  expect_files "$(dpkg-deb -c "${deb[python3-dar4410]}" | awk '{print $6}')" \
    ./$site/dar4410/__init__.py ./$site/dar4410/__init__.pyi ./$site/dar4410/lowlevel.py \
    ./$site/dar4410/py.typed
  dpkg-deb -c "${deb[python3-dar4410]}" | awk '{print $6}' | grep -q "^./$site/dar4410/_core\..*\.so$" ||
    fail "python3-dar4410 has no extension module"

  # All packages installed by dpkg into one empty root (its own database, nothing else
  # installed there): dpkg checks that no file is in two packages, configures each and
  # processes the ldconfig trigger (no package there is interested in it). Only the
  # dependencies on packages from outside the project are missing there: the C and C++
  # run-times, python3 and numpy (--force-depends); dpkg looks for ldconfig and its other
  # tools on the root's PATH, which is empty (--force-bad-path).
  local root=$build/package-test/root
  rm -rf "$root"
  mkdir -p "$root"/var/lib/dpkg/{info,updates,triggers}
  touch "$root/var/lib/dpkg/status"
  root=$(cd "$root" && pwd)
  local installed missing
  installed=$(dpkg --root="$root" --log=/dev/null --force-depends --force-bad-path -i "${deb[@]}" 2>&1) ||
    fail "dpkg could not install the packages into $root: $installed"
  echo "$installed"
  missing=$(sed -n 's/^ *Package \([^ ]*\) is not installed\.$/\1/p' <<<"$installed" | sort -u)
  for p in "${packages[@]}"; do
    grep -qx "$p" <<<"$missing" && fail "installed together, $p was still missing to a package"
    [ "$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' "$p")" = "install ok installed" ] ||
      fail "$p is not installed in $root"
  done
  echo "Installed into $root; missing there, as expected: $(echo $missing)"
  local usr=$root/usr libdir=$root/usr/lib/$multiarch
  # The changelog, whose top entry is this version.
  zcat "$usr/share/doc/dar4410/changelog.Debian.gz" | head -1 | grep -qF "dar4410 ($debver) " ||
    fail "the changelog's top entry is not $debver"
  # No binary names a folder of its own to search: the loader's search decides.
  local elf
  while IFS= read -r elf; do
    if readelf -d "$elf" | grep -qE '\((RUNPATH|RPATH)\)'; then
      fail "${elf#"$root"} has a run path: $(readelf -d "$elf" | grep -E 'RUNPATH|RPATH')"
    fi
  done < <(find "$root" -type f \( -name '*.so*' -o -path '*/bin/*' \))

  # Installed on a system, the libraries are in the loader's cache (ldconfig, by the
  # trigger); in this root, whose loader is the system's, LD_LIBRARY_PATH names the root's
  # multiarch folder in its place: the same search for the analyzer as for any program.
  # Without it the analyzer in the root finds nothing.
  local example=$usr/share/dar4410/examples/smf-25km.json
  local run=(env LD_LIBRARY_PATH="$libdir")
  if env -u LD_LIBRARY_PATH "$usr/bin/dar4410" cd "$example" >/dev/null 2>&1; then
    fail "the analyzer in the root ran with no library path: it finds libraries elsewhere"
  fi
  echo "--- dar4410 cd $example (from the root, LD_LIBRARY_PATH=$libdir)"
  "${run[@]}" "$usr/bin/dar4410" cd "$example" | tee "$root/../report.txt"
  # The packaged analyzer is the build's: the same report, to the last digit.
  "$build/tools/dar4410" cd "$example" >"$root/../report.build.txt"
  cmp "$root/../report.txt" "$root/../report.build.txt" ||
    fail "the packaged analyzer's report differs from the build's"
  # The packaged limits file is one the packaged analyzer reads.
  "${run[@]}" "$usr/bin/dar4410" cd "$example" \
    --limits "$usr/share/dar4410/limits/examples/customer-limits.json" >/dev/null ||
    fail "the packaged analyzer does not judge the example against the packaged limits file"

  # The manual page as `man dar4410` shows it once installed, naming every subcommand.
  MANPATH=$usr/share/man MANWIDTH=80 man dar4410 >"$root/../man.txt" 2>&1 ||
    fail "man dar4410 failed: $(cat "$root/../man.txt")"
  for sub in cd sa report simulate; do
    grep -q "^   $sub\$" "$root/../man.txt" || fail "man dar4410 has no section for $sub"
  done
  # The completion loads into bash and offers the subcommands.
  bash -c 'source "$1" && COMP_WORDS=(dar4410 re) COMP_CWORD=1 && _dar4410 && [ "${COMPREPLY[*]}" = report ]' \
    _ "$usr/share/bash-completion/completions/dar4410" || fail "the bash completion does not complete 're'"

  # A C and a C++ program built against libdar4410-dev alone: with the flags of its
  # pkg-config file and through its CMake package; each runs and reports success.
  local work=$build/package-test/consumer flags
  rm -rf "$work"
  mkdir -p "$work"
  flags=$(PKG_CONFIG_LIBDIR=$libdir/pkgconfig pkg-config --cflags --libs dar4410)
  [ "$(realpath "$(PKG_CONFIG_LIBDIR=$libdir/pkgconfig pkg-config --variable=includedir dar4410)")" = "$usr/include" ] ||
    fail "pkg-config gives $flags, not the root's include folder"
  # shellcheck disable=SC2086
  cc -std=c99 -pedantic -Wall -Wextra -Werror tests/consumer/package/consumer.c $flags -o "$work/consumer-pc"
  # shellcheck disable=SC2086
  c++ -std=c++17 -pedantic -Wall -Wextra -Werror tests/consumer/package/consumer.cpp $flags \
    -o "$work/consumer_cxx-pc"
  cmake -S tests/consumer/package -B "$work/cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$usr" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >/dev/null
  grep -qxF "dar4410_DIR:PATH=$libdir/cmake/dar4410" "$work/cmake/CMakeCache.txt" ||
    fail "CMake found dar4410 elsewhere: $(grep '^dar4410_DIR' "$work/cmake/CMakeCache.txt")"
  cmake --build "$work/cmake" >/dev/null
  local program
  for program in "$work/consumer-pc" "$work/consumer_cxx-pc" "$work/cmake/consumer" "$work/cmake/consumer_cxx"; do
    echo "--- ${program#"$work"/} (built against libdar4410-dev)"
    "${run[@]}" "$program" | tee "$work/out.txt"
    grep -qx "consumer: all results as expected" "$work/out.txt" || fail "$program failed"
  done

  # As installed: no LD_LIBRARY_PATH, the loader's cache made by ldconfig (what the
  # trigger runs) from the root's multiarch folder, in a mount namespace of this test's
  # own, where it stands for /etc/ld.so.cache. The analyzer, a user's program (the C++ one
  # built with pkg-config, which names no folder of its own either) and the Python module
  # load the stand-in from there; then, with a folder listed before it, as Debian's
  # ld.so.conf.d/libc.conf lists /usr/local/lib, the data library in that folder (here a
  # copy of the stand-in), all three alike, the stand-in's file left as its package
  # installed it.
  local replacement=$build/package-test/replacement
  rm -rf "$replacement"
  mkdir -p "$replacement"
  cp "$libdir/libvudu4410.so" "$replacement/"
  replacement=$(cd "$replacement" && pwd)
  local programs=("$usr/bin/dar4410 cd $example" "$work/consumer_cxx-pc"
                  "PYTHONPATH=$root/usr/lib/python3/dist-packages /usr/bin/python3 -c 'import dar4410; dar4410.analyze(\"$example\")'")
  local loaded
  loaded=$(loaded_data_library "$libdir" -- "${programs[@]}")
  [ "$(sort -u <<<"$loaded")" = "$libdir/libvudu4410.so" ] ||
    fail "not every program loaded the root's stand-in: $loaded"
  loaded=$(loaded_data_library "$replacement" "$libdir" -- "${programs[@]}")
  [ "$(sort -u <<<"$loaded")" = "$replacement/libvudu4410.so" ] ||
    fail "not every program loaded the data library of the folder listed first: $loaded"
  [ "$(wc -l <<<"$loaded")" -eq ${#programs[@]} ] || fail "a program loaded no data library: $loaded"
  cmp "$replacement/libvudu4410.so" "$libdir/libvudu4410.so" || fail "the stand-in's file changed"
  echo "The analyzer, a user's program and the Python module load the data library the loader's cache lists first"

  rm -rf "$root.incomplete"
  cp -a "$root" "$root.incomplete"
  rm "$root.incomplete/usr/lib/$multiarch/libvudu4410.so"
  if LD_LIBRARY_PATH="$root.incomplete/usr/lib/$multiarch" "$root.incomplete/usr/bin/dar4410" cd "$example" \
    >/dev/null 2>&1; then
    fail "the analyzer ran without the package's libvudu4410.so: it finds libraries elsewhere"
  fi
  python_package "$build" "$root" "$libdir"
  lintian_packages "${deb[@]}"
  echo "Linux packages ${packages[*]}: as expected"
}

# python3-dar4410 in the root: imported from there by the system's python3, which finds the
# libraries as the analyzer does, every bundled example analysed as the build's analyzer
# analyses it. Then again without the runtime package's libdar4410.so.1, which must fail.
python_package() {
  local build=$1 root=$2 libdir=$3
  local site=$root/usr/lib/python3/dist-packages check=$build/package-test/check.py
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
  echo "--- python3 (the system's) imports dar4410 from the root"
  LD_LIBRARY_PATH=$libdir PYTHONPATH=$site /usr/bin/python3 "$check" "$root" "$build/tools/dar4410" ||
    fail "the packaged module failed"
  local multiarch
  multiarch=$(basename "$libdir")
  rm -rf "$root.nolib"
  cp -a "$root" "$root.nolib"
  rm "$root.nolib/usr/lib/$multiarch/libdar4410.so.1"
  if LD_LIBRARY_PATH=$root.nolib/usr/lib/$multiarch \
    PYTHONPATH=$root.nolib/usr/lib/python3/dist-packages /usr/bin/python3 -c "import dar4410" \
    >/dev/null 2>&1; then
    fail "dar4410 imported without the package's libdar4410.so.1: it finds libraries elsewhere"
  fi
  echo "Python package: as expected"
}

# lintian on every package: no error and no warning; what it would still say is overridden
# in the package's own overrides file, each override under a comment that gives its reason.
lintian_packages() {
  command -v lintian >/dev/null || fail "lintian is not installed (scripts/install-deps.sh all)"
  local out deb overrides
  echo "--- lintian $*"
  out=$(lintian --show-overrides "$@" 2>&1 | grep -v '^running with root privileges') || true
  echo "$out"
  if grep -qE '^[EW]: ' <<<"$out"; then
    fail "lintian: $(grep -cE '^E: ' <<<"$out") errors, $(grep -cE '^W: ' <<<"$out") warnings"
  fi
  grep -q '^O: ' <<<"$out" || fail "lintian said nothing, not even the known overrides: $out"
  for deb in "$@"; do
    overrides=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO --wildcards './usr/share/lintian/overrides/*' 2>/dev/null) ||
      fail "$(basename "$deb") ships no lintian overrides file"
    awk 'NF && $1 !~ /^#/ && prev !~ /^#/ {bad = 1; print "override without a reason: " $0} {prev = $1} END {exit bad}' \
      <<<"$overrides" || fail "$(basename "$deb"): an override without its reason"
  done
  echo "lintian: 0 errors, 0 warnings; $(grep -c '^O: ' <<<"$out") overridden, each with its reason"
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
