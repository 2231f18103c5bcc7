#!/usr/bin/env bash
# Installs, as root with apt-get, the Debian packages that the build and the tests need,
# and fails loudly when one cannot be had. Stages: "base" (Linux build and tests), "python"
# (adds what scripts/test-python.sh uses: pandas, matplotlib, dask, the notebook's runner,
# venv, pip and build), "archive" (adds the PostgreSQL server for scripts/test-archive.sh and
# SQLAlchemy with psycopg2, through which the module's dask reads PostgreSQL) and "all"
# (adds what every other test stage uses).
# Usage: install-deps.sh [base|python|archive|all]
set -euo pipefail
stage=${1:-all}

base=(cmake make g++ googletest libgtest-dev libgmock-dev libcli11-dev nlohmann-json3-dev
      librsvg2-bin python3-jsonschema pkg-config dpkg-dev file strace man-db groff-base
      pybind11-dev python3-dev python3-numpy python3-pytest unicode-data libsqlite3-dev libpq-dev
      sqlite3)
python=(python3-pandas python3-matplotlib python3-dask python3-distributed jupyter-nbconvert
        python3-ipykernel python3-venv python3-pip python3-setuptools python3-wheel python3-build)
archive=(postgresql python3-sqlalchemy python3-psycopg2)
extra=(clang libclang-rt-14-dev llvm lld libbenchmark-dev g++-mingw-w64-i686 wine wine32:i386 lintian
       chromium poppler-utils valgrind)

case "$stage" in
  base) want=("${base[@]}") ;;
  python) want=("${base[@]}" "${python[@]}") ;;
  archive) want=("${base[@]}" "${python[@]}" "${archive[@]}") ;;
  all) want=("${base[@]}" "${python[@]}" "${archive[@]}" "${extra[@]}") ;;
  *) echo "error: unknown stage $stage (base, python, archive or all)" >&2; exit 2 ;;
esac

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
