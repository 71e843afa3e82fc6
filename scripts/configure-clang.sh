#!/usr/bin/env bash
# Configures a clang build folder for the sanitizer and fuzzing runs: DIR, then extra CMake
# options (the sanitizers). A Debug build optimised lightly (-O1): the framework's and our
# assertions are compiled in, the tests still run at a usable speed, and warnings are errors.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="$1"
shift
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS_DEBUG="-O1 -g" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
    -DKELU_WARNINGS_AS_ERRORS=ON -DKELU_BUILD_TESTS=ON -DKELU_BUILD_BENCH=OFF "$@" >/dev/null
