#!/usr/bin/python3
"""tools/levels/needed on level 1's replay and on two copies of it that it must refuse: one with
a jump tapped during the loading (it changes nothing) and one whose header claims a finish three
times as late (so its first half holds every input and completes the level).

    needed_test.py GAME_BINARY
"""
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
NEEDED = os.path.join(ROOT, "tools", "levels", "needed")


def with_idle_jump(text):
    header, _, body = text.partition("\n# completes")
    return header + "\n# completes" + body.replace("\n", "\n10 touch-begin 9 600 240\n11 touch-end 9 600 240\n", 1)


def with_late_finish(text):
    return re.sub(r"completes at frame (\d+)", lambda m: f"completes at frame {int(m.group(1)) * 3}", text)


CASES = [  # name, change to the replay, exit code, text the output must hold
    ("the shipped replay", lambda t: t, 0, "all needed; the first half does not finish"),
    ("a jump during the loading", with_idle_jump, 1, "the jump at frame 10 is not needed"),
    ("a first half that finishes", with_late_finish, 1, "completes the level"),
]


def main(game):
    original = open(os.path.join(ROOT, "tests", "levels", "replays", "map1.replay")).read()
    failures = []
    for name, change, code, want in CASES:
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "map1.replay"), "w") as f:
                f.write(change(original))
            run = subprocess.run([NEEDED, game, "--replays", folder, "1"], capture_output=True, text=True)
        if run.returncode != code or want not in run.stdout:
            failures.append(f"{name}: exit {run.returncode} (want {code}), output:\n{run.stdout}{run.stderr}")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
