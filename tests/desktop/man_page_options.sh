#!/usr/bin/env bash
# Usage: man_page_options.sh GAME MAN_PAGE
# The man page lists the options --help lists, with the same value words, and formats
# without a warning.
set -euo pipefail
game=$1 page=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# "--size WxH" from "  --size WxH     screen size...", and both of "  --help, --version"
"$game" --help | awk -F '  +' '/^  -/ { n = split($2, names, ", "); for (i = 1; i <= n; i++) print names[i] }' |
    sort > "$work/help.txt"
# "--size WxH" from '.BI \-\-size " WxH"' and "--mute" from '.B \-\-mute', each after a .TP
awk '/^\.TP$/ { getline; if ($0 ~ /^\.BI? \\-\\-/) { gsub(/\\|"/, ""); sub(/^\.BI? /, ""); print } }' "$page" |
    sed 's/  */ /g; s/ $//' | sort > "$work/man.txt"
[ -s "$work/help.txt" ] || { echo "FAIL: no options read from --help" >&2; exit 1; }
if ! diff -u --label help "$work/help.txt" --label man "$work/man.txt"; then
    echo "FAIL: the man page and --help list different options" >&2
    exit 1
fi
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "FAIL: the man page formats with warnings: $warnings" >&2; exit 1; }
echo "the man page lists the $(wc -l < "$work/help.txt") options of --help"
