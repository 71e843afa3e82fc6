#!/usr/bin/env bash
# Builds the fuzz targets with clang and the sanitizers in ./build-fuzz, then fuzzes state
# restoring and user preset loading for a bounded time each (KELU_FUZZ_SECONDS, default 60),
# starting from seeds the plug-in writes itself and splicing in the tokens of fuzz/xml.dict.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${KELU_FUZZ_SECONDS:-60}"
# A fixed seed by default, so that a run repeats the same inputs in the same order; set
# KELU_FUZZ_SEED=0 for a fresh random seed when exploring.
seed="${KELU_FUZZ_SEED:-1}"
build_dir="${KELU_FUZZ_BUILD_DIR:-build-fuzz}"

scripts/configure-clang.sh "$build_dir" -DKELU_FUZZ=ON
cmake --build "$build_dir" --target kelu_fuzz_state kelu_fuzz_preset

for target in state preset; do
    corpus="$build_dir/corpus-$target"
    rm -rf "$corpus" "$build_dir"/crash-"$target"-*
    mkdir -p "$corpus"
    echo "Fuzzing $target for $seconds s"
    log="$build_dir/fuzz-$target.log"
    status=0
    KELU_FUZZ_SEEDS="$corpus" "$build_dir/fuzz/kelu_fuzz_$target" "$corpus" \
        -seed="$seed" -dict=fuzz/xml.dict -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$build_dir/crash-$target-" >"$log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        # The report's head (what went wrong, where), then the input that caused it.
        grep -m 1 -A 45 -E 'ERROR: |==[0-9]+==|deadly signal|runtime error' "$log" || tail -n 60 "$log"
        for input in "$build_dir"/crash-"$target"-*; do
            [ -f "$input" ] && { echo "input $input (base64):"; head -c 4096 "$input" | base64; }
        done
        echo "fuzzing $target failed (exit $status); the input is in $build_dir/crash-$target-*"
        exit "$status"
    fi
    tail -n 12 "$log"
done
echo "Fuzzing: no crash, hang or sanitizer report"
