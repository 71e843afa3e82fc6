#!/usr/bin/env bash
# Builds a release of KELU (in ./build, or $KELU_BUILD_DIR; only what is missing) and writes the
# Debian package kelu_<version>_<arch>.deb into that folder, or into the folder given:
#   /usr/lib/vst3/KELU.vst3, /usr/lib/lv2/KELU.lv2, /usr/bin/kelu-render, /usr/bin/kelu-snapshot,
#   their manual pages, and /usr/share/doc/kelu (the manual, its pictures, changelog, copyright).
# Its Depends come from dpkg-shlibdeps. Prints the package's path last.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
cd "$repo"
export CCACHE_BASEDIR="$repo"

build_dir="$repo/${KELU_BUILD_DIR:-build}"
out_dir="${1:-$build_dir}"
scripts/configure-build.sh KELU_VST3 KELU_LV2 kelu-render kelu-snapshot >&2

version=$(sed -n 's/^project(KELU VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
[[ -n $version ]] || { echo "package.sh: no version in CMakeLists.txt" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kelu-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
root="$work/root"
artefacts="$build_dir/KELU_artefacts/Release"

# The tree, as it is installed. Every folder 0755, every file 0644 but the programs.
install -d "$root/usr/lib/vst3" "$root/usr/lib/lv2" "$root/usr/bin" "$root/usr/share/man/man1" \
    "$root/usr/share/doc/kelu/pictures"
cp -R "$artefacts/VST3/KELU.vst3" "$root/usr/lib/vst3/"
cp -R "$artefacts/LV2/KELU.lv2" "$root/usr/lib/lv2/"
install -m 0755 "$build_dir/tools/kelu-render" "$build_dir/tools/kelu-snapshot" "$root/usr/bin/"
for page in docs/man/*.1; do
    gzip -9n < "$page" > "$root/usr/share/man/man1/$(basename "$page").gz"
done
install -m 0644 docs/manual.md "$root/usr/share/doc/kelu/"
install -m 0644 docs/pictures/*.png "$root/usr/share/doc/kelu/pictures/"
install -m 0644 packaging/copyright "$root/usr/share/doc/kelu/copyright"
gzip -9n < packaging/changelog > "$root/usr/share/doc/kelu/changelog.gz"
find "$root" -type d -exec chmod 0755 {} +
find "$root" -type f ! -path "$root/usr/bin/*" -exec chmod 0644 {} +

# Symbols are of no use to a user; Debian's own packages strip them the same way.
shared=("$root/usr/lib/vst3/KELU.vst3/Contents/"*/KELU.so "$root/usr/lib/lv2/KELU.lv2/"*.so)
strip --remove-section=.comment --remove-section=.note --strip-unneeded "${shared[@]}"
strip --remove-section=.comment --remove-section=.note "$root/usr/bin/"*

# The libraries the binaries really load. dpkg-shlibdeps reads a source package's control file.
mkdir -p "$work/src/debian"
printf 'Source: kelu\n\nPackage: kelu\nArchitecture: any\n' > "$work/src/debian/control"
depends=$(cd "$work/src" && dpkg-shlibdeps -O "${shared[@]}" "$root/usr/bin/"* 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
[[ -n $depends ]] || { echo "package.sh: dpkg-shlibdeps found no dependencies" >&2; exit 1; }
# The framework opens the X11 libraries itself at run time (dlopen), where dpkg-shlibdeps cannot
# see them: the window system for the editor and for kelu-snapshot's menus.
depends="$depends, libx11-6, libxext6, libxcursor1, libxinerama1, libxrandr2"

mkdir -p "$root/DEBIAN"
size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@SIZE@/$size/" -e "s/@DEPENDS@/$depends/" \
    packaging/control.in > "$root/DEBIAN/control"
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

mkdir -p "$out_dir"
deb="$(cd "$out_dir" && pwd)/kelu_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >&2
echo "$deb"
