#!/usr/bin/env bash
# Installs a KELU Debian package system-wide, checks that hosts and tools find it there, and
# removes it again: for a disposable machine, as root (scripts/test.sh runs it when
# KELU_TEST_INSTALL=1).
#  - dpkg -i installs it (its dependencies must be installed already);
#  - Ardour's VST3 scanner loads /usr/lib/vst3/KELU.vst3 and indexes KELU;
#  - lv2ls finds the URI on the default LV2 path (no LV2_PATH);
#  - kelu-render, run through PATH without --plugin, finds /usr/lib/vst3/KELU.vst3 and
#    renders the demo, alone and as a batch;
#  - dpkg -r removes it and leaves none of its files behind.
# A KELU that was installed before is refused rather than replaced.
#   scripts/test-install.sh [DEB]
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="$repo/${KELU_BUILD_DIR:-build}"
uri=https://tarnwickaudio.com/plugins/kelu
deb=${1:-$(ls "$build_dir"/kelu_*_"$(dpkg --print-architecture)".deb 2>/dev/null | tail -1)}
[[ -f $deb ]] || { echo "FAIL: no package (run scripts/package.sh)"; exit 1; }
[[ $(id -u) == 0 ]] || { echo "FAIL: installing a package needs root"; exit 1; }
if [[ $(dpkg-query -W -f="\${Status}" kelu 2>/dev/null || true) == *" installed" ]]; then
    echo "FAIL: a kelu package is installed already; remove it first (dpkg -r kelu)"
    exit 1
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/kelu-install.XXXXXX")
installed=0
cleanup() {
    if [[ $installed == 1 ]]; then dpkg -r kelu >/dev/null 2>&1 || true; fi
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./|/|' > "$tmp/files"
dpkg -i "$deb"
installed=1
echo "ok: dpkg -i $(basename "$deb")"

# A home of its own, so nothing of root's (a ~/.vst3 copy, Ardour's cache) counts.
export HOME=$tmp/home
mkdir -p "$HOME"
unset VST3_PATH LV2_PATH

lua_tool=$(command -v ardour7-lua || command -v ardour8-lua || true)
if [[ -n $lua_tool ]]; then
    libdir=$(sed -n 's/^export LD_LIBRARY_PATH=\([^$:]*\).*/\1/p' "$lua_tool")
    scanner=${libdir:-/usr/lib/ardour7}/ardour-vst3-scanner
    [[ -x $scanner ]] || fail "no ardour-vst3-scanner beside $lua_tool"
    LD_LIBRARY_PATH=$libdir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} "$scanner" -v -f /usr/lib/vst3/KELU.vst3 > "$tmp/scan" 2>&1 \
        || fail "Ardour's VST3 scanner rejected /usr/lib/vst3/KELU.vst3: $(cat "$tmp/scan")"
    index=$(grep -rls "KELU" "$HOME/.cache" | head -1)
    [[ -n $index ]] || fail "Ardour's VST3 scanner indexed no KELU: $(cat "$tmp/scan")"
    echo "ok: Ardour's VST3 scanner loads /usr/lib/vst3/KELU.vst3 and indexes it in ${index#"$HOME"/}"
else
    echo "skipping Ardour's VST3 scanner: Ardour is not installed"
fi

grep -qxF "$uri" <<<"$(lv2ls)" || fail "lv2ls does not find $uri without LV2_PATH"
bundle=$(lv2info "$uri" | grep "Bundle:" | head -1) || true
[[ $bundle == *"file:///usr/lib/lv2/KELU.lv2/" ]] || fail "lv2info reads $uri from elsewhere: $bundle"
echo "ok: lv2ls and lv2info find $uri in /usr/lib/lv2"

cd "$tmp"
PATH=/usr/bin:/bin kelu-render --verbose --preset "Drum Glue" demo.wav > render.txt 2>&1 || fail "kelu-render failed: $(cat render.txt)"
grep -q "^Plug-in   /usr/lib/vst3/KELU.vst3 (the system's folder /usr/lib/vst3)" render.txt \
    || fail "kelu-render did not use /usr/lib/vst3/KELU.vst3: $(cat render.txt)"
cp demo.wav again.wav
PATH=/usr/bin:/bin kelu-render --quiet --jobs 2 demo.wav again.wav --out-dir batch > batch.txt 2>&1 \
    && [[ -s batch/demo.wav && -s batch/again.wav ]] || fail "kelu-render's batch failed: $(cat batch.txt)"
echo "ok: kelu-render finds /usr/lib/vst3/KELU.vst3 without --plugin and renders (alone and as a batch)"
cd "$repo"

dpkg -r kelu
installed=0
left=$(while read -r f; do if [[ -e $f || -L $f ]]; then echo "$f"; fi; done < "$tmp/files")
[[ -z $left ]] || fail "dpkg -r left files behind: $left"
for dir in /usr/lib/vst3/KELU.vst3 /usr/lib/lv2/KELU.lv2 /usr/share/doc/kelu; do
    [[ ! -e $dir ]] || fail "dpkg -r left $dir behind"
done
echo "ok: dpkg -r kelu removed all $(wc -l < "$tmp/files") files"
echo "PASS: installed, found by Ardour's scanner, lv2ls and kelu-render, and removed"
