#!/usr/bin/env bash
# Usage: deb_package.sh BUILD_DIR
# Packs BUILD_DIR with `cpack -G DEB` and checks the package a distribution would take: a
# stripped game in /usr/games that finds its assets, the library dependencies shlibdeps found,
# section games, a real description, the copyright, changelog, man page and software-centre
# entry, and no lintian error.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.txt" 2>&1 ||
    { cat "$work/cpack.txt" >&2; fail "cpack failed"; }
deb=$(echo "$work"/out/nimbolark_*.deb)
[[ -f $deb ]] || fail "no nimbolark_*.deb made"

[[ $(dpkg-deb -f "$deb" Section) == games ]] || fail "the section is not games"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libchipmunk7 libc6; do
    [[ $depends == *"$lib ("* ]] || fail "Depends lacks $lib: $depends"
done
[[ $(dpkg-deb -f "$deb" Description | wc -l) -ge 3 ]] || fail "no extended description"

dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./||' > "$work/contents.txt"
for file in usr/games/nimbolark usr/share/doc/nimbolark/copyright \
            usr/share/doc/nimbolark/changelog.gz usr/share/man/man6/nimbolark.6.gz \
            usr/share/metainfo/org.nimbolark.nimbolark.metainfo.xml \
            usr/share/applications/nimbolark.desktop \
            usr/share/icons/hicolor/512x512/apps/nimbolark.png \
            usr/share/nimbolark/res/maps/map30.tmx usr/share/nimbolark/res/icon.png; do
    grep -qxF "$file" "$work/contents.txt" || fail "not in the package: $file"
done
! grep -q '^usr/bin/' "$work/contents.txt" || fail "the game is in /usr/bin as well"

dpkg-deb -x "$deb" "$work/root"
game=$work/root/usr/games/nimbolark
readelf -S "$game" | grep -q '\.symtab' && fail "the game is not stripped"
"$game" --help | grep -qx "Assets: $work/root/usr/share/nimbolark" ||
    fail "the packaged game does not find its assets"

command -v lintian > /dev/null || fail "lintian is not installed (tools/setup/install-deps test)"
lintian --no-tag-display-limit "$deb" > "$work/lintian.txt" 2>&1 || true
if grep '^E:' "$work/lintian.txt"; then fail "lintian reports errors"; fi
echo "the package holds a stripped game and lints without errors"
