#!/usr/bin/env bash
# Makes the user's manual's pictures with kelu-snapshot: the MAIN page, each ADVANCED group and
# each menu, as the editor draws them now. Run it again whenever the look changes.
#   scripts/make-manual-pictures.sh [OUT-DIR]    (default docs/pictures)
# KELU_SNAPSHOT names the program (default: build/tools/kelu-snapshot, built when missing).
# The menus are drawn on a display: under xvfb-run when there is none.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
out_dir="${1:-$repo/docs/pictures}"
snapshot="${KELU_SNAPSHOT:-}"
if [[ -z $snapshot ]]; then
    snapshot="$repo/${KELU_BUILD_DIR:-build}/tools/kelu-snapshot"
    [[ -x $snapshot ]] || "$repo/scripts/configure-build.sh" kelu-snapshot >&2
fi

# Each picture: its file name, then kelu-snapshot's options. The groups are shown with a
# factory preset that uses them, while the demo plays through it.
pictures=(
    "main.png                --demo --time 4"
    "advanced-drive.png      --page advanced --group 0 --preset 'Soft Focus' --demo --time 4"
    "advanced-comp.png       --page advanced --group 1 --preset 'Drum Glue' --demo --time 4"
    "advanced-multiband.png  --page advanced --group 2 --preset 'OTT Pulse' --demo --time 4"
    "advanced-clarity.png    --page advanced --group 3 --preset 'Vocal Deharsh' --demo --time 4"
    "advanced-stereo.png     --page advanced --group 4 --preset 'Wide Chorus Drift' --demo --time 4"
    "advanced-mod.png        --page advanced --group 5 --preset 'Vocal Chop Pump' --demo --time 4"
    "menu-presets.png        --menu presets"
    "menu-interface.png      --menu interface"
    "menu-save.png           --menu save"
    "tooltip.png             --tooltip Warmth"
)

# The menus need a display larger than the editor.
if [[ -z ${DISPLAY:-} && -z ${KELU_PICTURES_ON_DISPLAY:-} ]]; then
    exec env KELU_PICTURES_ON_DISPLAY=1 xvfb-run -a -s "-screen 0 1920x1200x24" "$0" "$out_dir"
fi

mkdir -p "$out_dir"
for entry in "${pictures[@]}"; do
    eval "args=($entry)"
    name=${args[0]}
    "$snapshot" "$out_dir/$name" "${args[@]:1}"
    echo "$out_dir/$name"
done
