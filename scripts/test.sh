#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/configure-build.sh

build_dir="${KELU_BUILD_DIR:-build}"
ctest --test-dir "$build_dir" --output-on-failure -j2
