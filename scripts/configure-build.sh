#!/usr/bin/env bash
# Configures and builds KELU in ./build (or $KELU_BUILD_DIR); extra arguments name targets.
# KELU_CMAKE_OPTIONS adds options to the configuration (kept in the build folder's cache).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${KELU_BUILD_DIR:-build}"
# shellcheck disable=SC2086  # the options are words
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release ${KELU_CMAKE_OPTIONS:-} >/dev/null
if [ $# -gt 0 ]; then
    targets=()
    for t in "$@"; do targets+=(--target "$t"); done
    cmake --build "$build_dir" "${targets[@]}"
else
    cmake --build "$build_dir"
fi
