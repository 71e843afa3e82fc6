#!/usr/bin/env bash
# Renders the same material through two builds of the KELU VST3 with one kelu-render and
# compares the float output files byte for byte: the defaults, a heavy setting, every module
# moving and every factory preset, each in blocks of 512 and of 77 samples. Exits non-zero
# on the first difference. Use it to show that a change leaves the sound untouched:
#   cp -R build/KELU_artefacts/Release/VST3/KELU.vst3 /tmp/before.vst3   (before the change)
#   scripts/compare-builds.sh /tmp/before.vst3 build/KELU_artefacts/Release/VST3/KELU.vst3
# With KELU_COMPARE_TOLERANCE_DB set (e.g. -120), a render passes when its peak difference
# from the other build's is at or below that many dBFS, for a change that may move the sound
# by float rounding; each render's peak difference is printed and the largest one at the end.
# KELU_COMPARE_BLOCKS names other host block sizes to render in (default "512 77").
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
before="$1"
after="$2"
render="${KELU_RENDER:-$repo/build/tools/kelu-render}"
tolerance="${KELU_COMPARE_TOLERANCE_DB:-}"
blocks="${KELU_COMPARE_BLOCKS:-512 77}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

heavy=(--set warmth=100 --set drive=100 --set lowGain=3 --set highGain=-2 --set compression=80
       --set threshold=-30 --set ratio=4 --set makeup=3 --set ott=100 --set resonance=100
       --set resSensitivity=80 --set air=100 --set motion=1 --set motionAmount=100 --set noise=100
       --set width=130 --set lfoShape=0 --set lfoRate=2 --set lfoDepth=60 --set lfoTarget=6
       --set envDepth=50 --set envTarget=1 --bpm 128)
moving=(--set warmth=100 --set drive=70 --set compression=60 --set ott=50 --set resonance=60
        --set air=80 --set motionAmount=100 --set noise=100 --set width=140 --set lfoShape=6
        --set lfoRate=0 --set lfoDepth=80 --set lfoTarget=6 --set envDepth=-60 --set envTarget=9
        --set delta=1 --set character=2 --set driveFocus=-40 --set output=4 --bpm 174)

cases=("defaults" "heavy" "moving")
count=$("$render" --list-presets | grep -c .)
for ((i = 0; i < count; ++i)); do cases+=("preset $i"); done

compared=0
worst="-inf"
for block in $blocks; do
    for c in "${cases[@]}"; do
        case "$c" in
            defaults) args=() ;;
            heavy) args=("${heavy[@]}") ;;
            moving) args=("${moving[@]}") ;;
            *) args=(--preset "${c#preset }") ;;
        esac
        for side in before after; do
            plugin="$before"; [ "$side" = after ] && plugin="$after"
            "$render" --quiet --bits 32 --block "$block" --plugin "$plugin" "${args[@]}" "$out/$side.wav"
        done
        if [ -n "$tolerance" ]; then
            if ! peak=$(python3 "$repo/scripts/peak-difference.py" "$out/before.wav" "$out/after.wav"); then
                echo "DIFFERENT: $c, blocks of $block: $peak"
                exit 1
            fi
            echo "$c, blocks of $block: peak difference $peak dBFS"
            if [ "$peak" != "-inf" ] && awk -v p="$peak" -v t="$tolerance" 'BEGIN { exit !(p > t) }'; then
                echo "DIFFERENT: $c, blocks of $block: $peak dBFS is above $tolerance dBFS"
                exit 1
            fi
            if [ "$peak" != "-inf" ] && { [ "$worst" = "-inf" ] || awk -v p="$peak" -v w="$worst" 'BEGIN { exit !(p > w) }'; }; then
                worst="$peak"
            fi
        elif ! cmp -s "$out/before.wav" "$out/after.wav"; then
            echo "DIFFERENT: $c, blocks of $block"
            exit 1
        fi
        compared=$((compared + 1))
    done
done
if [ -n "$tolerance" ]; then
    echo "within $tolerance dBFS: $compared renders (${#cases[@]} settings, blocks of ${blocks// /, }), largest peak difference $worst dBFS"
else
    echo "identical: $compared renders (${#cases[@]} settings, blocks of ${blocks// /, })"
fi
