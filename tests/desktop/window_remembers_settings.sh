#!/usr/bin/env bash
# Usage: window_remembers_settings.sh GAME
# A window run (on SDL's offscreen driver) opens at the size its settings file asks for and,
# when it ends, writes back where the window stood, keeping the player's comments, bindings
# and even the lines it could not read.
set -euo pipefail
game=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
settings=$work/settings.ini
cat > "$settings" <<'INI'
# my keys
keys.jump = J
window.width = 900
window.height = 500
colour = blue
INI
SDL_VIDEODRIVER=offscreen "$game" --mute --frames 30 --settings "$settings" \
    --save "$work/progress.sqlite" --trace "$work/trace.jsonl" 2> "$work/stderr.txt" || {
    cat "$work/stderr.txt" >&2
    echo "FAIL: the window run failed" >&2
    exit 1
}
fail() { echo "FAIL: $*" >&2; cat "$settings" >&2; exit 1; }
grep -q 'window 900x500' "$work/trace.jsonl" || fail "the window did not open at 900x500"
grep -q 'settings.ini:5: unknown setting "colour"' "$work/stderr.txt" || fail "the unknown setting was not reported"
for line in '# my keys' 'keys.jump = J' 'window.width = 900' 'window.height = 500' 'colour = blue' \
            'window.fullscreen = false'; do
    grep -qxF "$line" "$settings" || fail "missing after the run: $line"
done
grep -q '^window.x = ' "$settings" || fail "the window's place was not kept"
echo "the window run kept its settings"
