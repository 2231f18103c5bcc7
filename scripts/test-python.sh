#!/usr/bin/env bash
# The Python module dar4410 (python/): built by the default preset (DAR_PYTHON), then its
# pytest suite and the examples of its page (python/README.md) with the system's python3,
# against the build tree's analyzer and the bundled examples.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default --target dar4410_python dar4410_analyzer
PYTHONPATH=$(pwd)/build/default/python /usr/bin/python3 -m pytest -q -p no:cacheprovider python/tests
