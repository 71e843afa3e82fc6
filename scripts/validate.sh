#!/usr/bin/env bash
# Runs the two plug-in validators that hosts and plug-in makers judge a VST3 by, on the built
# bundle: pluginval at its strictest (fixed seeds headless, shuffled group orders, and once with
# the editor under Xvfb) and Steinberg's VST3 validator. They are looked for in
# ../shared/tools/validators, or given as PLUGINVAL and VST3_VALIDATOR; without them this says
# that it skips them. Exits non-zero on the first failing run, after printing its failures.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${KELU_BUILD_DIR:-build}"
bundle="${1:-$build_dir/KELU_artefacts/Release/VST3/KELU.vst3}"
tools="../shared/tools/validators"
pluginval="${PLUGINVAL:-$tools/pluginval}"
vst3_validator="${VST3_VALIDATOR:-$tools/vst3-validator}"
log_dir="$build_dir/validators"
mkdir -p "$log_dir"

if [ ! -d "$bundle" ]; then
    echo "validate: no bundle at $bundle" >&2
    exit 1
fi

# Runs one validation, keeping its log; on failure shows the lines that say what failed.
check() {
    local name="$1"; shift
    local log="$log_dir/$name.log"
    if "$@" >"$log" 2>&1; then
        echo "  $name: passed"
    else
        echo "  $name: FAILED (log: $log)"
        grep -E -B2 -A4 '!!!|FAILED|\[Failed\]|Error|error' "$log" | head -n 60 || tail -n 40 "$log"
        exit 1
    fi
}

if [ -x "$pluginval" ]; then
    echo "pluginval (strictness 10) on $bundle"
    for seed in 1 2 3 4 5 6 7 8 9 10 11 12; do
        check "pluginval-seed-$seed" "$pluginval" --strictness-level 10 --skip-gui-tests \
            --random-seed "$seed" --validate "$bundle"
    done
    for seed in 1 2 3; do
        check "pluginval-randomised-$seed" "$pluginval" --strictness-level 10 --skip-gui-tests \
            --randomise --random-seed "$seed" --validate "$bundle"
    done
    if command -v xvfb-run >/dev/null; then
        check "pluginval-editor" xvfb-run -a "$pluginval" --strictness-level 10 --random-seed 1 \
            --validate "$bundle"
    else
        echo "  pluginval-editor: skipped (xvfb-run is not installed)"
    fi
else
    echo "pluginval: skipped (not found at $pluginval; set PLUGINVAL to run it)"
fi

if [ -x "$vst3_validator" ]; then
    echo "VST3 validator on $bundle"
    check "vst3-validator" "$vst3_validator" -e "$bundle"
else
    echo "VST3 validator: skipped (not found at $vst3_validator; set VST3_VALIDATOR to run it)"
fi
