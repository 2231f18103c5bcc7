#!/usr/bin/env bash
# The archive against both back ends: a throw-away PostgreSQL cluster started in a temporary
# directory (scripts/archive-postgres.sh) and stopped at the end, whatever the tests gave;
# then the analyzer's archive tests (tests/tools/archive/, which run against SQLite alone in
# the default ctest) and the Python module's archive tests (python/tests/test_archive.py:
# pandas from both, dask from PostgreSQL), each case now with PostgreSQL.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh archive
cmake --preset default >/dev/null
cmake --build --preset default --target dar_tool_tests dar4410_analyzer dar4410_python
root=$(pwd)
cluster=$(mktemp -d /tmp/dar4410-postgres.XXXXXX)
trap 'bash "$root/scripts/archive-postgres.sh" stop "$cluster"; rm -rf "$cluster"' EXIT
settings=$(bash scripts/archive-postgres.sh start "$cluster")
DAR4410_TEST_POSTGRES=$(sed -n 's/^DAR4410_TEST_POSTGRES=//p' <<<"$settings")
PGPASSFILE=$(sed -n 's/^PGPASSFILE=//p' <<<"$settings")
export DAR4410_TEST_POSTGRES PGPASSFILE
echo "=== the analyzer's archive tests, SQLite and PostgreSQL"
# No case may skip here: the cluster is up, so a skip is a fault (the case of dar4410.exe
# runs in the Windows stage).
out=$(build/default/tests/tools/dar_tool_tests \
  --gtest_filter='Archive*:-ArchiveTargets.DarExeRefusesAnArchiveBeforeReadingAFile' 2>&1) || {
  echo "$out"
  exit 1
}
echo "$out" | tail -n 3
if grep -q '\[  SKIPPED \]' <<<"$out"; then
  echo "$out" | grep 'SKIPPED' >&2
  echo "error: archive tests skipped with the cluster running" >&2
  exit 1
fi
echo "=== the Python module's archive tests"
PYTHONPATH=$root/build/default/python DAR4410_ANALYZER=$root/build/default/tools/dar4410 \
  /usr/bin/python3 -m pytest -q -p no:cacheprovider python/tests/test_archive.py
