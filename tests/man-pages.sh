#!/usr/bin/env bash
# The manual pages against the programs: every option a program's --help names is described in
# its page, every option the page describes is one --help names, the page has its exit status
# section, and groff reads it without a warning.
#   tests/man-pages.sh MAN-DIR PROGRAM...
set -euo pipefail
man_dir=${1:?usage: $0 MAN-DIR PROGRAM...}
shift
status=0
for program in "$@"; do
    name=$(basename "$program")
    page=$man_dir/$name.1
    [[ -f $page ]] || { echo "FAIL: $name has no page $page"; status=1; continue; }

    warnings=$(groff -man -ww -z "$page" 2>&1)
    [[ -z $warnings ]] || { echo "FAIL: groff warns about $page:"; echo "$warnings"; status=1; }
    text=$(groff -man -Tascii -P-cbou "$page" 2>/dev/null)
    grep -q "^EXIT STATUS" <<<"$text" || { echo "FAIL: $page has no EXIT STATUS"; status=1; }

    help=$("$program" --help)
    for option in $(grep -oE -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
        grep -qe "$option\\b" <<<"$text" || { echo "FAIL: $name --help has $option, its page does not"; status=1; }
    done
    # The options the page describes: the tags of its paragraphs, as .B/.BI/.BR lines after .TP
    # (--help, which every program takes, aside).
    for option in $(awk 'tag && /^\.B/ { print } { tag = /^\.TP/ }' "$page" | grep -oE -- '\\-\\-[a-z][a-z\\-]*' \
                     | sed 's/\\-/-/g' | grep -vx -- --help | sort -u); do
        grep -qe "$option\\b" <<<"$help" || { echo "FAIL: $name's page describes $option, --help does not"; status=1; }
    done
done
[[ $status == 0 ]] && echo "PASS: the pages describe every option of ${*##*/}"
exit $status
