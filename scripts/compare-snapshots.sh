#!/usr/bin/env bash
# Draws the same editor pictures with two builds of kelu-snapshot and compares them pixel by
# pixel: every page and group at the interface sizes 0.65, 1.0 and 1.5 with a new user's text
# and with the text scales 0.8, 1.0 and 1.7; each page with the demo playing and tape motion
# running; a factory preset; the three menus; a tooltip. Reports every picture that differs and
# exits non-zero if any did. Use it to show that a change leaves the pictures untouched:
#   cp build/tools/kelu-snapshot /tmp/kelu-snapshot-before   (before the change)
#   scripts/compare-snapshots.sh /tmp/kelu-snapshot-before build/tools/kelu-snapshot
# The menus need a display: without one the script runs itself under xvfb-run.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1920x1200x24" "$0" "$@"
fi
if [ $# -ne 2 ]; then
    echo "usage: scripts/compare-snapshots.sh BEFORE-kelu-snapshot AFTER-kelu-snapshot" >&2
    exit 2
fi
before="$1"
after="$2"
for tool in "$before" "$after"; do
    if [ ! -x "$tool" ]; then
        echo "compare-snapshots: $tool is not an executable kelu-snapshot" >&2
        exit 2
    fi
done
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

cases=()
pages=("--page main")
for g in 0 1 2 3 4 5; do pages+=("--page advanced --group $g"); done
for p in "${pages[@]}"; do
    for size in 0.65 1.0 1.5; do
        cases+=("$p --size $size")
        for text in 0.8 1.0 1.7; do cases+=("$p --size $size --text-size $text"); done
    done
    for size in 1.0 1.5; do cases+=("$p --size $size --demo --set motion=1 --set motionAmount=100 --time 2.5"); done
    cases+=("$p --preset 7 --time 0.7")
done
for size in 0.65 1.0 1.5; do
    for menu in presets interface save; do cases+=("--size $size --menu $menu"); done
done
cases+=("--size 1.0 --tooltip Warmth" "--size 1.5 --tooltip Warmth")

differ=0
for c in "${cases[@]}"; do
    # shellcheck disable=SC2086 # each case is a list of options
    if ! "$before" "$out/before.png" $c 2>/dev/null || ! "$after" "$out/after.png" $c 2>/dev/null; then
        echo "FAILED: $c"
        differ=$((differ + 1))
        continue
    fi
    if ! cmp -s "$out/before.png" "$out/after.png"; then
        if report="$(python3 "$repo/scripts/png-diff.py" "$out/before.png" "$out/after.png")"; then
            continue # the same pixels, encoded differently
        fi
        echo "DIFFERENT: $c: $report"
        differ=$((differ + 1))
    fi
done
if [ "$differ" -gt 0 ]; then
    echo "$differ of ${#cases[@]} pictures differ"
    exit 1
fi
echo "identical: ${#cases[@]} pictures"
