"""Reading level replays and playing them on the game headless; shared by tolerance and needed.

A replay is tests/levels/replays/mapN.replay: a header with "completes at frame F", then one
input event a line, "FRAME KIND TOUCH X Y" (see engine/platform/Replay.h).
"""
import json
import os
import re
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
REPLAYS = os.path.join(ROOT, "tests", "levels", "replays")
SLACK = 300  # frames a changed run may take beyond the replay's own finish


def replay_levels(folder=REPLAYS):
    """The levels that have a replay, in order."""
    return sorted(int(m.group(1)) for f in os.listdir(folder)
                  if (m := re.fullmatch(r"map(\d+)\.replay", f)))


def read_replay(level, folder=REPLAYS):
    """The events ([frame, kind, touch, rest] each) and the frames a run of them may take."""
    text = open(os.path.join(folder, f"map{level}.replay")).read()
    finish = re.search(r"completes at frame (\d+)", text)
    events = []
    for raw in text.splitlines():
        if raw.strip() and not raw.startswith("#"):
            frame, kind, touch, rest = raw.split(" ", 3)
            events.append([int(frame), kind, touch, rest])
    return events, (int(finish.group(1)) if finish else max(e[0] for e in events)) + SLACK


def play(game, level, lines, frames, workdir):
    """Plays replay lines; None when the level is completed, otherwise what happened and where."""
    replay, trace = os.path.join(workdir, "r.replay"), os.path.join(workdir, "t.jsonl")
    with open(replay, "w") as f:
        f.write("".join(line + "\n" for line in lines))
    subprocess.run([game, "--headless", "--mute", "--level", str(level), "--frames", str(frames),
                    "--replay", replay, "--trace", trace, "--save", os.path.join(workdir, "s.sqlite")],
                   cwd=ROOT, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    ghost, frame, chests = None, 0, 0  # the ghost's last state with a body
    for raw in open(trace):
        row = json.loads(raw)
        if "play" in row:
            g = row["play"]["ghost"]
            if not g.get("body") and ghost is not None:
                return f"died at frame {row['frame']} near x {ghost['x']:.0f} y {ghost['y']:.0f}"
            ghost, frame, chests = g, row["frame"], row["play"]["chestCount"]
        elif row.get("sound", "").endswith("finish.mp3"):
            return None
    if ghost is None:
        return "no play in the trace"
    return f"stuck: at frame {frame} at x {ghost['x']:.0f} y {ghost['y']:.0f}, {chests} chests"


def lines_of(events):
    return [f"{e[0]} {e[1]} {e[2]} {e[3]}" for e in events]
