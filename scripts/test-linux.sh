#!/usr/bin/env bash
# Linux build (warnings as errors) and every Linux test.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default
cmake --build --preset default
ctest --preset default
