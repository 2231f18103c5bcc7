#!/usr/bin/env bash
# The Python module dar4410 (python/): built by the default preset (DAR_PYTHON), then its
# pytest suite and the examples of its page (python/README.md) with the system's python3,
# against the build tree's analyzer and the bundled examples; the notebook of
# python/examples/ executed by Debian's jupyter-nbconvert, failing on any cell's error; then
# `pip install .` into a fresh virtual environment and the wheel of `python3 -m build`,
# offline (no index, no build isolation), each installed module passing the same suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh python
cmake --preset default >/dev/null
cmake --build --preset default --target dar4410_python dar4410_analyzer
root=$(pwd)
PYTHONPATH=$root/build/default/python /usr/bin/python3 -m pytest -q -p no:cacheprovider python/tests

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
echo "=== the notebook python/examples/cable.ipynb"
PYTHONPATH=$root/build/default/python DAR4410_ANALYZER=$root/build/default/tools/dar4410 \
  jupyter-nbconvert --to notebook --execute --ExecutePreprocessor.timeout=300 \
  --output-dir "$scratch/notebook" python/examples/cable.ipynb

# A module installed into `venv` (with the system's numpy, pandas and pytest): it must be the
# installed one that imports, outside the source tree, and it must pass the suite. Its
# extension and the two libraries beside it find each other by $ORIGIN alone: no run path
# entry that the current directory (an empty or relative one) or another folder could answer.
check_installed() {
  local venv=$1 elf runpath
  for elf in "$venv"/lib/python3*/site-packages/dar4410/*.so*; do
    runpath=$(readelf -d "$elf" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p')
    if [ -n "$runpath" ] && [ "$runpath" != '$ORIGIN' ]; then
      echo "test-python: $elf has the run path '$runpath'; only \$ORIGIN is expected" >&2
      exit 1
    fi
  done
  (cd "$scratch" && env -u PYTHONPATH "$venv/bin/python" -c \
    "import dar4410, sys; assert dar4410.__file__.startswith(sys.argv[1]), dar4410.__file__; print('imported', dar4410.__file__)" "$venv")
  env -u PYTHONPATH "$venv/bin/python" -m pytest -q -p no:cacheprovider python/tests
}
echo "=== pip install . into a fresh virtual environment"
/usr/bin/python3 -m venv --system-site-packages "$scratch/pip"
"$scratch/pip/bin/pip" install -q --no-build-isolation --no-index --no-cache-dir .
check_installed "$scratch/pip"
echo "=== python3 -m build --wheel --no-isolation, the wheel installed"
/usr/bin/python3 -m build --wheel --no-isolation --outdir "$scratch/dist" . >"$scratch/build.log" 2>&1 || {
  cat "$scratch/build.log" >&2
  exit 1
}
/usr/bin/python3 -m venv --system-site-packages "$scratch/wheel"
"$scratch/wheel/bin/pip" install -q --no-index --no-cache-dir "$scratch"/dist/dar4410-*.whl
check_installed "$scratch/wheel"
