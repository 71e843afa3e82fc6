#!/usr/bin/env bash
# Checks a KELU Debian package without installing it:
#  - dpkg-deb -c lists every file the package must hold and nothing else (no build files);
#  - unpacked into a temporary folder, lilv (lv2ls, lv2info, and the parameter reader built in
#    tests/) finds the LV2 there by its URI with its 50 parameters;
#  - the unpacked kelu-render renders the demo through the unpacked VST3;
#  - lintian reports no errors (its warnings and notes are printed).
#   scripts/check-package.sh [DEB]    (default: the one scripts/package.sh writes into build/)
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="$repo/${KELU_BUILD_DIR:-build}"
uri=https://tarnwickaudio.com/plugins/kelu
deb=${1:-$(ls "$build_dir"/kelu_*_"$(dpkg --print-architecture)".deb 2>/dev/null | tail -1)}
[[ -f $deb ]] || { echo "FAIL: no package (run scripts/package.sh)"; exit 1; }
fail() { echo "FAIL: $*"; exit 1; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/kelu-check.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

# The files: each required one there, and every file one of the package's own.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./|/|' > "$tmp/files"
required=(
    /usr/lib/vst3/KELU.vst3/Contents/x86_64-linux/KELU.so
    /usr/lib/lv2/KELU.lv2/manifest.ttl /usr/lib/lv2/KELU.lv2/dsp.ttl /usr/lib/lv2/KELU.lv2/ui.ttl
    /usr/lib/lv2/KELU.lv2/libKELU.so
    /usr/bin/kelu-render /usr/bin/kelu-snapshot
    /usr/share/man/man1/kelu-render.1.gz /usr/share/man/man1/kelu-snapshot.1.gz
    /usr/share/doc/kelu/manual.md /usr/share/doc/kelu/changelog.gz /usr/share/doc/kelu/copyright
)
for picture in "$repo"/docs/pictures/*.png; do required+=("/usr/share/doc/kelu/pictures/$(basename "$picture")"); done
for f in "${required[@]}"; do
    grep -qxF "$f" "$tmp/files" || fail "the package lacks $f"
done
extra=$(grep -vxF -f <(printf '%s\n' "${required[@]}") "$tmp/files" || true)
[[ -z $extra ]] || fail "the package holds files it should not: $extra"
echo "ok: the package holds exactly its ${#required[@]} files"

# The unpacked tree, as a host would see it installed.
root=$tmp/root
dpkg-deb -x "$deb" "$root"
export LV2_PATH=$root/usr/lib/lv2
grep -qxF "$uri" <<<"$(lv2ls)" || fail "lv2ls does not find $uri in the unpacked package"
lv2info "$uri" > "$tmp/lv2info" || fail "lv2info cannot read $uri"
grep -qF "Bundle:            file://$root/usr/lib/lv2/KELU.lv2/" "$tmp/lv2info" \
    || fail "lv2info reads $uri from elsewhere: $(grep Bundle: "$tmp/lv2info")"
presets=$(awk '/Presets:/ { on = 1; next } on && /^\t         [^ ]/ { n++ } on && /^\t[A-Z]/ { on = 0 } END { print n + 0 }' "$tmp/lv2info")
[[ $presets -ge 61 ]] || fail "lv2info lists $presets presets"
reader="$build_dir/tests/kelu_lv2_parameters"
[[ -x $reader ]] || "$repo/scripts/configure-build.sh" kelu_lv2_parameters >/dev/null
parameters=$("$reader" "$uri" 2>/dev/null | wc -l)
[[ $parameters == 50 ]] || fail "lilv reads $parameters parameters of $uri, not 50"
echo "ok: lv2ls and lv2info find $uri in the unpacked package ($presets presets, 50 parameters through lilv)"
unset LV2_PATH

# The unpacked tool through the unpacked plug-in.
"$root/usr/bin/kelu-render" --plugin "$root/usr/lib/vst3/KELU.vst3" --preset "Soft Focus" "$tmp/demo.wav" > "$tmp/render" \
    || fail "the unpacked kelu-render failed: $(cat "$tmp/render")"
grep -q "^Plug-in   $root/usr/lib/vst3/KELU.vst3" "$tmp/render" || fail "kelu-render used another plug-in: $(cat "$tmp/render")"
[[ -s $tmp/demo.wav ]] || fail "kelu-render wrote no demo"
echo "ok: the unpacked kelu-render renders the demo through the unpacked VST3 ($(grep '^Output' "$tmp/render"))"

# lintian: errors fail; what else it says is shown. It declines to run as root unless told.
if command -v lintian >/dev/null; then
    lintian --allow-root --fail-on error --display-info "$deb" > "$tmp/lintian" 2>&1 && lint=0 || lint=$?
    sed 's/^/  lintian: /' "$tmp/lintian"
    [[ $lint == 0 ]] || fail "lintian reports errors"
    echo "ok: lintian reports no errors"
else
    echo "skipping lintian: not installed (scripts/install-deps.sh installs it)"
fi
echo "PASS: $(basename "$deb")"
