#!/usr/bin/env bash
# Configures and builds KELU in ./build (or $KELU_BUILD_DIR); extra arguments name targets.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${KELU_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
if [ $# -gt 0 ]; then
    targets=()
    for t in "$@"; do targets+=(--target "$t"); done
    cmake --build "$build_dir" "${targets[@]}"
else
    cmake --build "$build_dir"
fi
