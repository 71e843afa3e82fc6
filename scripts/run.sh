#!/usr/bin/env bash
# Installs what is needed, builds KELU, installs the plug-ins for this user (~/.vst3, ~/.lv2)
# and shows what a host sees when it loads them.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/configure-build.sh KELU_VST3 KELU_LV2 kelu-host-info

build_dir="${KELU_BUILD_DIR:-build}"
uri="https://tarnwickaudio.com/plugins/kelu"
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/KELU.vst3" "$HOME/.lv2/KELU.lv2"
cp -R "$build_dir/KELU_artefacts/Release/VST3/KELU.vst3" "$HOME/.vst3/"
cp -R "$build_dir/KELU_artefacts/Release/LV2/KELU.lv2" "$HOME/.lv2/"
echo "Installed $HOME/.vst3/KELU.vst3 and $HOME/.lv2/KELU.lv2"
echo

echo "== VST3, loaded through JUCE's VST3 hosting =="
"$build_dir/tools/kelu-host-info" --plugin "$HOME/.vst3/KELU.vst3"
echo
echo "== LV2, as lilv sees it =="
LV2_PATH="$HOME/.lv2" lv2info "$uri"
