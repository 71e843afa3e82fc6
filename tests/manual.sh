#!/usr/bin/env bash
# The user's manual against the program: every picture it shows is in docs/pictures and is
# still made by scripts/make-manual-pictures.sh (run into a temporary folder), and every
# factory preset is listed under its category with its number.
#   tests/manual.sh KELU-RENDER KELU-SNAPSHOT
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
render=${1:?usage: $0 KELU-RENDER KELU-SNAPSHOT}
snapshot=${2:?usage: $0 KELU-RENDER KELU-SNAPSHOT}
manual=$repo/docs/manual.md
status=0

pictures=$(grep -oE '\]\(pictures/[^)]+\.png\)' "$manual" | sed 's/^](pictures\///; s/)$//' | sort -u)
[[ -n $pictures ]] || { echo "FAIL: the manual shows no pictures"; exit 1; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/kelu-manual.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
KELU_SNAPSHOT=$snapshot "$repo/scripts/make-manual-pictures.sh" "$tmp" >/dev/null
for picture in $pictures; do
    [[ -f $repo/docs/pictures/$picture ]] || { echo "FAIL: the manual shows $picture, docs/pictures has none"; status=1; }
    [[ $(head -c 8 "$tmp/$picture" 2>/dev/null | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] \
        || { echo "FAIL: scripts/make-manual-pictures.sh no longer makes $picture"; status=1; }
done

# The presets: "- N **Name**" lines, each under a "**Category**" line.
listed=$(awk '/^\*\*[A-Za-z]+\*\*$/ { category = substr($0, 3, length($0) - 4) }
              /^- [0-9]+ \*\*/ { line = $0; sub(/^- /, "", line); n = line; sub(/ .*/, "", n)
                                 sub(/^[0-9]+ \*\*/, "", line); sub(/\*\*.*/, "", line); print n "|" line "|" category }' "$manual")
expected=$("$render" --list-presets | sed -E 's/^ *([0-9]+)  (.*[^ ]) +([A-Za-z]+)$/\1|\2|\3/')
[[ $(wc -l <<<"$expected") -gt 1 ]] || { echo "FAIL: kelu-render --list-presets listed nothing"; exit 1; }
if ! diff <(sort <<<"$expected") <(sort <<<"$listed") >"$tmp/presets.diff"; then
    echo "FAIL: the manual's factory presets differ from the plug-in's (< plug-in, > manual):"
    cat "$tmp/presets.diff"
    status=1
fi
[[ $status == 0 ]] && echo "PASS: $(wc -w <<<"$pictures") pictures made and shown, $(wc -l <<<"$expected") presets listed"
exit $status
