#!/usr/bin/env bash
# Usage: window_place.sh GAME
# A saved window place opens the window where it can be seen: kept on the display that holds
# most of it, centred when no display holds any of it or when the place does not fully parse.
# SDL's offscreen driver has one 1024x768 display; the window is 900x500, so centred is 62,134.
set -euo pipefail
game=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
# saved x, saved y, where the window opened
while read -r x y expected; do
    settings=$work/settings.ini
    printf 'window.width = 900\nwindow.height = 500\nwindow.x = %s\nwindow.y = %s\n' "$x" "$y" > "$settings"
    SDL_VIDEODRIVER=offscreen "$game" --mute --frames 2 --settings "$settings" \
        --save "$work/progress.sqlite" 2> "$work/stderr.txt" || { cat "$work/stderr.txt" >&2; exit 1; }
    opened="$(sed -n 's/^window.x = //p' "$settings"),$(sed -n 's/^window.y = //p' "$settings")"
    if [ "$opened" != "$expected" ]; then
        echo "FAIL: saved at $x,$y the window opened at $opened, not $expected" >&2
        failures=$((failures + 1))
    fi
done <<'CASES'
100 80 100,80
5000 80 62,134
500 600 124,268
-700 -100 0,0
-2000 -2000 62,134
abc 80 62,134
100 1e3 62,134
CASES
[ "$failures" -eq 0 ] || exit 1
echo "every saved place opened the window in sight"
