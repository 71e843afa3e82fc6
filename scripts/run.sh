#!/usr/bin/env bash
# Installs what is needed, builds KELU, installs the plug-ins for this user (~/.vst3, ~/.lv2)
# and renders the built-in demo through a factory preset with the installed VST3, printing
# loudness, peaks and speed. Arguments go to kelu-render instead (default: --preset
# "Soft Focus" kelu-demo.wav, written to the current folder).
set -euo pipefail
here="$(pwd)"
repo="$(cd "$(dirname "$0")/.." && pwd)"
cd "$repo"

scripts/install-deps.sh
scripts/configure-build.sh KELU_VST3 KELU_LV2 kelu-render

build_dir="$repo/${KELU_BUILD_DIR:-build}"
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/KELU.vst3" "$HOME/.lv2/KELU.lv2"
cp -R "$build_dir/KELU_artefacts/Release/VST3/KELU.vst3" "$HOME/.vst3/"
cp -R "$build_dir/KELU_artefacts/Release/LV2/KELU.lv2" "$HOME/.lv2/"
echo "Installed $HOME/.vst3/KELU.vst3 and $HOME/.lv2/KELU.lv2"
echo

if [ $# -eq 0 ]; then
    set -- --preset "Soft Focus" kelu-demo.wav
fi
cd "$here"
exec "$build_dir/tools/kelu-render" --plugin "$HOME/.vst3/KELU.vst3" "$@"
