#!/usr/bin/env bash
# Configures and builds one preset (default or asan). Usage: build.sh PRESET [targets...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:-default}; shift || true
cd "$here"
if [ ! -f "build/$preset/build.ninja" ]; then
  cmake --preset "$preset" >/dev/null
fi
jobs=$(nproc)
if [ $# -gt 0 ]; then
  cmake --build --preset "$preset" -j "$jobs" --target "$@"
else
  cmake --build --preset "$preset" -j "$jobs"
fi
