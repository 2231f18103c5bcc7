#!/usr/bin/env bash
# Installs, as root with apt-get, the Debian packages that the build and the tests need,
# and fails loudly when one cannot be had. Stages: "base" (Linux build and tests) and
# "all" (adds what the other test stages use). Usage: install-deps.sh [base|all]
set -euo pipefail
stage=${1:-all}

base=(cmake make g++ googletest libgtest-dev libgmock-dev libcli11-dev nlohmann-json3-dev
      librsvg2-bin python3-jsonschema pkg-config dpkg-dev file strace man-db groff-base
      pybind11-dev python3-dev python3-numpy python3-pytest)
extra=(clang libclang-rt-14-dev llvm lld libbenchmark-dev g++-mingw-w64-i686 wine wine32:i386 lintian
       chromium poppler-utils valgrind python3-pandas python3-matplotlib python3-dask
       python3-distributed)

want=("${base[@]}")
[ "$stage" = all ] && want+=("${extra[@]}")

missing=()
for pkg in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}" >&2
if [ "$(id -u)" -ne 0 ]; then
  echo "error: missing packages (${missing[*]}) and not root; install them with apt-get" >&2
  exit 1
fi
for pkg in "${missing[@]}"; do
  case "$pkg" in *:i386)
    dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386 ;;
  esac
done
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || {
  echo "error: apt-get could not install: ${missing[*]}" >&2
  exit 1
}
for pkg in "${missing[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || {
    echo "error: package $pkg is still missing" >&2
    exit 1
  }
done
