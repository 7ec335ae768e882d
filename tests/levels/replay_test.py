#!/usr/bin/python3
"""Plays tests/levels/replays/mapN.replay on the game, headless, and checks that the level is
completed with three chests and without a death.

    replay_test.py GAME_BINARY N
"""
import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def main(game, level):
    replay = os.path.join(ROOT, "tests", "levels", "replays", f"map{level}.replay")
    text = open(replay).read()
    m = re.search(r"completes at frame (\d+)", text)
    if not m:
        return f"{replay}: no 'completes at frame N' line"
    expected = int(m.group(1))
    with tempfile.TemporaryDirectory() as work:
        trace = os.path.join(work, "trace.jsonl")
        subprocess.run([game, "--headless", "--mute", "--level", str(level), "--frames", str(expected + 120),
                        "--replay", replay, "--trace", trace, "--save", os.path.join(work, "save.sqlite")],
                       cwd=ROOT, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        state, finished = None, None
        for raw in open(trace):
            row = json.loads(raw)
            if "play" in row:
                state = row["play"]
                if not state["ghost"]["body"]:
                    return (f"map{level}: the ghost dies at frame {row['frame']} near "
                            f"({state['ghost']['x']:.0f}, {state['ghost']['y']:.0f})")
            elif row.get("sound", "").endswith("finish.mp3"):
                finished = row["frame"]
                break
    if finished is None:
        last = f" (chests {state['chestCount']}, ghost at {state['ghost']['x']:.0f}, {state['ghost']['y']:.0f})" \
            if state else ""
        return f"map{level}: not completed by frame {expected + 120}{last}"
    if state["chestCount"] < 3:
        return f"map{level}: completed with {state['chestCount']} chests"
    print(f"map{level}: completed at frame {finished} (recorded {expected}), "
          f"time {state['tickCount'] // 60} s, coins {state['coinCount']}")
    return None


if __name__ == "__main__":
    problem = main(sys.argv[1], int(sys.argv[2]))
    if problem:
        print(problem)
        sys.exit(1)
