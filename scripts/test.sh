#!/usr/bin/env bash
# Installs what is needed, checks the code's format, builds everything with warnings as errors,
# runs every test, validates the VST3 with the industry validators when they are at hand, runs
# the unit tests in Debug builds under the sanitizers (assertions on), fuzzes the
# state and preset readers for a bounded time (KELU_FUZZ_SECONDS, default 60 s each), and
# replays a saved session in Ardour when it is installed; builds the Debian package and checks
# it without installing it (KELU_TEST_INSTALL=1, as root on a disposable machine: also installs
# it, checks that hosts and tools find it, and removes it).
set -euo pipefail
cd "$(dirname "$0")/.."
# Paths relative to the checkout in ccache's keys, so another clone reuses the cache.
export CCACHE_BASEDIR="$PWD"

start=$SECONDS
step() { echo; echo "== $1 ($((SECONDS - start)) s)"; }

step "Dependencies"
scripts/install-deps.sh

step "Format"
scripts/check-format.sh

step "Build"
# Warnings in our own code are errors here.
KELU_CMAKE_OPTIONS="-DKELU_WARNINGS_AS_ERRORS=ON" scripts/configure-build.sh

build_dir="${KELU_BUILD_DIR:-build}"
step "Tests"
ctest --test-dir "$build_dir" --output-on-failure -j2

step "Package"
deb=$(scripts/package.sh)
scripts/check-package.sh "$deb"
if [[ ${KELU_TEST_INSTALL:-0} == 1 ]]; then
    step "Install and removal"
    scripts/test-install.sh "$deb"
fi

step "Validators"
scripts/validate.sh

step "Debug build under the sanitizers: address and undefined behaviour"
KELU_SANITIZE_JOBS=address scripts/sanitize.sh

step "Fuzzing"
scripts/fuzz.sh

step "Debug build under the sanitizers: threads"
KELU_SANITIZE_JOBS=thread scripts/sanitize.sh

step "Hosts"
tests/hosts/ardour-roundtrip.sh "$build_dir/KELU_artefacts/Release/VST3/KELU.vst3" \
    "$build_dir/KELU_artefacts/Release/LV2/KELU.lv2"

step "All passed"
