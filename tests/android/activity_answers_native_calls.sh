#!/usr/bin/env bash
# Usage: activity_answers_native_calls.sh JAVAC SOURCE_DIR
# The shipped AppActivity.java compiles against the stand-ins for Android's and SDL's classes,
# and its public static ()V methods are exactly those game/AdmobHelper.cpp calls.
set -euo pipefail
javac=$1 source=$2
javap=$(dirname "$javac")/javap
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
"$javac" -Xlint:all -Werror -d "$work" -sourcepath "$source/tests/android/stand-ins" \
    "$source/proj.android/app/src/main/java/org/nimbolark/game/AppActivity.java" ||
    fail "AppActivity.java does not compile"
"$javap" -p -cp "$work" org.nimbolark.game.AppActivity |
    sed -n 's/^ *public static void \([A-Za-z]*\)();$/\1/p' | sort > "$work/java.txt"
sed -n 's/.*callActivity("\([A-Za-z]*\)".*/\1/p' "$source/game/AdmobHelper.cpp" | sort > "$work/cpp.txt"
[ "$(wc -l < "$work/cpp.txt")" -eq 6 ] || fail "expected six calls in AdmobHelper.cpp: $(cat "$work/cpp.txt")"
diff -u --label "AdmobHelper.cpp calls" "$work/cpp.txt" --label "AppActivity has" "$work/java.txt" ||
    fail "the activity's ()V methods and the native calls differ"
echo "AppActivity compiles and answers the six native calls: $(tr '\n' ' ' < "$work/java.txt")"
