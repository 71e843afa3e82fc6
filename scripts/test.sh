#!/usr/bin/env bash
# Installs what is needed, builds everything, runs every test, then fuzzes the state and
# preset readers for a bounded time (KELU_FUZZ_SECONDS, default 60 s each).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/configure-build.sh

build_dir="${KELU_BUILD_DIR:-build}"
ctest --test-dir "$build_dir" --output-on-failure -j2

scripts/fuzz.sh
