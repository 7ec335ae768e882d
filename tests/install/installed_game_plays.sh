#!/usr/bin/env bash
# Usage: installed_game_plays.sh BUILD_DIR SOURCE_DIR
# Installs BUILD_DIR into a temporary prefix, then, from an unrelated folder, checks the
# installed files and that the installed game plays level 1 headless to the end of a replay.
set -euo pipefail
build=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }
for file in bin/nimbolark share/applications/nimbolark.desktop \
            share/icons/hicolor/256x256/apps/nimbolark.png share/icons/hicolor/32x32/apps/nimbolark.png \
            share/icons/hicolor/512x512/apps/nimbolark.png share/man/man6/nimbolark.6.gz \
            share/metainfo/org.nimbolark.nimbolark.metainfo.xml share/doc/nimbolark/copyright \
            share/nimbolark/res/maps/map1.tmx share/nimbolark/res/texture/texture.plist; do
    [[ -e $prefix/$file ]] || fail "not installed: $file"
done
grep -q '^Categories=Game;ArcadeGame;$' "$prefix/share/applications/nimbolark.desktop" ||
    fail "the desktop entry is not in Game;ArcadeGame;"

mkdir "$work/elsewhere"
cd "$work/elsewhere"
"$prefix/bin/nimbolark" --version | grep -qx 'nimbolark [0-9.]*' || fail "--version"
"$prefix/bin/nimbolark" --help | grep -qx "Assets: $prefix/share/nimbolark" ||
    fail "the installed game does not take its assets from beside itself"

replay=$source/tests/levels/replays/map1.replay
frames=$(sed -n 's/.*completes at frame \([0-9]*\).*/\1/p' "$replay")
"$prefix/bin/nimbolark" --headless --mute --level 1 --frames $((frames + 120)) --replay "$replay" \
    --trace trace.jsonl --save progress.sqlite >/dev/null 2>&1 || fail "the installed game failed"
grep -q '"chestCount":3' trace.jsonl || fail "the replay did not open three chests"
grep -q '"log":"DONE SHOW COMPLETED"' trace.jsonl || fail "level 1 was not completed"
echo "installed game completed level 1"

