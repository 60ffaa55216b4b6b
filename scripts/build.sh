#!/usr/bin/env bash
# Configures and builds one preset (default or asan). Usage: build.sh PRESET [targets...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:-default}; shift || true
cd "$here"
# Configure every time: cheap when nothing changed, and a preset's new
# values reach an existing build folder.
cmake --preset "$preset" >/dev/null
jobs=$(nproc)
# ccache may reuse objects built with the precompiled headers.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
if [ $# -gt 0 ]; then
  cmake --build --preset "$preset" -j "$jobs" --target "$@"
else
  cmake --build --preset "$preset" -j "$jobs"
fi
