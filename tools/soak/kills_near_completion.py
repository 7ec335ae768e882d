#!/usr/bin/env python3
"""Kills the game with SIGKILL while it saves a completed level, again and again, and checks
that each kill left the completion all saved or not saved at all.

Each run completes a level by its replay on a fresh copy of a save in which the first help was
already shown, so the completion is the run's only write. The script watches for the save's
journal (a write under way), waits a random 0 to 2 ms and kills the game. Afterwards the save
must pass its integrity check and hold either none of the completion (no unlock, no coins, no
stars) or all of it, as a run left alone saves it.

    tools/soak/kills_near_completion.py build/ci/desktop/nimbolark [--kills 100] [--level 1]

--frames N ends each run after N frames (a build older than the replay's own end needs it).
"""
import argparse
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
KEYS = ("currLevel", "totalcoin")


def saved(path, level):
    """The completion's keys in the save, after its integrity check (a kill's journal rolled
    back as the game would on opening it)."""
    db = sqlite3.connect(path)
    try:
        if db.execute("PRAGMA integrity_check").fetchone()[0] != "ok":
            raise SystemExit(f"{path}: fails its integrity check")
        rows = dict(db.execute("SELECT key, value FROM entries"))
    finally:
        db.close()
    return tuple(rows.get(key) for key in KEYS + (f"starLevel{level}",))


def start(args, save):
    replay = os.path.join(SOURCE, "tests/levels/replays", f"map{args.level}.replay")
    frames = ["--frames", str(args.frames)] if args.frames else []
    return subprocess.Popen([args.binary, "--headless", "--mute", "--level", str(args.level),
                             "--replay", replay, "--save", save] + frames,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def kill_while_writing(args, save, rng):
    """Starts a run and kills it just after its save's journal appears; False when the run
    ended before any write was seen."""
    journal = save + "-journal"
    game = start(args, save)
    while not os.path.exists(journal):
        if game.poll() is not None:
            return False
    time.sleep(rng.uniform(0, 0.002))
    game.send_signal(signal.SIGKILL)
    game.wait()
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binary")
    parser.add_argument("--kills", type=int, default=100)
    parser.add_argument("--level", type=int, default=1)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--frames", type=int)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    work = tempfile.mkdtemp(prefix="nimbolark-kills-")
    base = os.path.join(work, "base.sqlite")
    db = sqlite3.connect(base)
    db.executescript("CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, "
                     "value INTEGER NOT NULL); INSERT INTO entries VALUES ('helpShown', 1);")
    db.close()
    untouched = saved(base, args.level)
    whole_save = os.path.join(work, "whole.sqlite")
    shutil.copy(base, whole_save)
    if start(args, whole_save).wait() != 0:
        raise SystemExit("the level's replay did not end well")
    whole = saved(whole_save, args.level)
    began = time.monotonic()
    counts = {"nothing": 0, "all": 0, "half": 0}
    halves = []
    kills = tries = 0
    while kills < args.kills:
        tries += 1
        save = os.path.join(work, f"kill{tries}.sqlite")
        shutil.copy(base, save)
        if not kill_while_writing(args, save, rng):
            continue
        kills += 1
        state = saved(save, args.level)
        outcome = "nothing" if state == untouched else "all" if state == whole else "half"
        counts[outcome] += 1
        if outcome == "half":
            halves.append(state)
    seconds = time.monotonic() - began
    shutil.rmtree(work)
    print(f"{kills} kills while level {args.level}'s completion was being saved "
          f"({tries - kills} runs ended before a write was seen), {seconds:.1f} s")
    print(f"saved whole: {dict(zip(KEYS + ('stars',), whole))}")
    print(f"nothing saved {counts['nothing']}, all saved {counts['all']}, "
          f"half saved {counts['half']}")
    for state in halves[:5]:
        print(f"  half: {dict(zip(KEYS + ('stars',), state))}")
    return 1 if counts["half"] else 0


if __name__ == "__main__":
    sys.exit(main())
