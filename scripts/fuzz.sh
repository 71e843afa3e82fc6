#!/usr/bin/env bash
# Builds the fuzz targets with clang and the sanitizers in ./build-fuzz, then fuzzes state
# restoring and user preset loading for a bounded time each (KELU_FUZZ_SECONDS, default 60),
# starting from seeds the plug-in writes itself.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${KELU_FUZZ_SECONDS:-60}"
build_dir="${KELU_FUZZ_BUILD_DIR:-build-fuzz}"

CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKELU_FUZZ=ON -DKELU_BUILD_TESTS=OFF -DKELU_BUILD_BENCH=OFF >/dev/null
cmake --build "$build_dir" --target kelu_fuzz_state kelu_fuzz_preset

for target in state preset; do
    corpus="$build_dir/corpus-$target"
    rm -rf "$corpus"
    mkdir -p "$corpus"
    echo "Fuzzing $target for $seconds s"
    KELU_FUZZ_SEEDS="$corpus" "$build_dir/fuzz/kelu_fuzz_$target" "$corpus" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$build_dir/crash-$target-" 2>&1 | tail -n 12
    status=${PIPESTATUS[0]}
    if [ "$status" -ne 0 ]; then
        echo "fuzzing $target failed (exit $status); the input is in $build_dir/crash-$target-*"
        exit "$status"
    fi
done
echo "Fuzzing: no crash, hang or sanitizer report"
