"""Composes the game's music: one seeded piece per track, written as a standard MIDI file.

Usage: music.py OUTDIR   (writes OUTDIR/NAME.mid and OUTDIR/NAME.len for every track)

Each piece is a loop of whole bars: a chord progression, a melody built from a short motif
that follows the chords, a bass line, a chord part (pad or arpeggio) and drums. NAME.len holds
the loop's length in seconds; music.sh renders two passes and keeps the second, so the notes
that ring over the end of the loop are heard at its start, as they are when it repeats.
"""
import random
import sys
from dataclasses import dataclass, field
from pathlib import Path

import mido

TICKS = 480  # per beat
DRUMS = 9  # the General MIDI percussion channel (10, counted from 1)

# General MIDI percussion notes
KICK, SNARE, RIM, CLAP, HAT, OPEN_HAT, RIDE, TAMBOURINE, SHAKER, BONGO_HI, BONGO_LO, TRIANGLE = (
    36, 38, 37, 39, 42, 46, 51, 54, 70, 60, 61, 81)

# Scale steps (semitones above the tonic) of the modes the tracks use.
MAJOR = [0, 2, 4, 5, 7, 9, 11]
MINOR = [0, 2, 3, 5, 7, 8, 10]
DORIAN = [0, 2, 3, 5, 7, 9, 10]


@dataclass
class Style:
    name: str
    seed: int
    tempo: int  # beats a minute
    tonic: int  # MIDI note of the key's tonic, in the melody's octave
    mode: list
    progressions: list  # each a list of scale degrees (0-based), one chord a bar
    lead: int  # General MIDI programs
    chords: int
    bass: int
    sections: str  # one letter a section of 8 bars; a letter again repeats its progression
    arpeggio: bool  # chords as a running arpeggio, else held
    drums: dict  # instrument -> the 16 steps of a bar it plays (x loud, o soft, . none)
    fill: dict = field(default_factory=dict)  # the same, for the last bar of a section
    swing: float = 0.0  # how late the off-beat sixteenths come, in steps
    lead_volume: int = 100
    chord_volume: int = 70
    bass_volume: int = 90
    drum_volume: int = 80
    rest_chance: float = 0.25  # of a melody step that could start a note, how often it rests


STYLES = [
    Style("menu", 1101, 112, 72, MAJOR, [[0, 5, 3, 4], [0, 3, 4, 0], [5, 3, 0, 4]],
          lead=11, chords=4, bass=33, sections="ABAB", arpeggio=False,
          drums={KICK: "x.......x.o.....", RIM: "....x.......x...",
                 HAT: "o.o.o.o.o.o.o.o.", SHAKER: ".o.o.o.o.o.o.o.o"},
          fill={KICK: "x.......x...x...", RIM: "....x.......x.xx",
                HAT: "o.o.o.o.o.o.o.o."},
          swing=0.3, lead_volume=92, chord_volume=62),
    Style("hills", 2203, 132, 74, MAJOR, [[0, 3, 4, 0], [0, 5, 3, 4], [3, 4, 2, 5]],
          lead=73, chords=45, bass=32, sections="AABA", arpeggio=True,
          drums={KICK: "x...x...x...x...", SNARE: "....x.......x...",
                 HAT: "x.o.x.o.x.o.x.o.", TAMBOURINE: "........o......."},
          fill={KICK: "x...x...x...x...", SNARE: "....x.......xoxx",
                HAT: "x.o.x.o.x.o.x.o.", OPEN_HAT: "..............x."},
          lead_volume=96, chord_volume=72),
    Style("desert", 3307, 120, 74, DORIAN, [[0, 6, 3, 0], [0, 3, 6, 4], [3, 6, 0, 4]],
          lead=68, chords=46, bass=33, sections="ABAB", arpeggio=True,
          drums={KICK: "x.....x...x.....", BONGO_HI: "..o...o...o..oo.",
                 BONGO_LO: "x.....x.x.......", TAMBOURINE: "....x.......x..."},
          fill={KICK: "x.....x...x.....", BONGO_HI: "..o.o.o.o.o.oooo",
                BONGO_LO: "x.....x.x...x...", TAMBOURINE: "....x.......x..."},
          swing=0.2, lead_volume=90, chord_volume=66),
    Style("cave", 4409, 100, 69, MINOR, [[0, 5, 2, 6], [0, 3, 6, 4], [5, 6, 0, 4]],
          lead=11, chords=89, bass=35, sections="ABA", arpeggio=False,
          drums={KICK: "x.........x.....", RIM: "....x.......x...",
                 SHAKER: "o.o.o.o.o.o.o.o.", BONGO_HI: ".......o......o."},
          fill={KICK: "x.........x.....", RIM: "....x.......x.x.",
                SHAKER: "o.o.o.o.o.o.o.o."},
          lead_volume=88, chord_volume=58, rest_chance=0.4),
    Style("night", 5501, 92, 77, MAJOR, [[0, 2, 3, 4], [5, 3, 0, 4], [0, 5, 1, 4]],
          lead=10, chords=49, bass=32, sections="ABA", arpeggio=False,
          drums={KICK: "x.......x.......", RIM: "........x.......",
                 HAT: "..o...o...o...o.", TRIANGLE: "x..............."},
          fill={KICK: "x.......x.......", RIM: "........x...x...",
                HAT: "..o...o...o.o.o."},
          swing=0.25, lead_volume=90, chord_volume=56, rest_chance=0.35),
]


class Piece:
    """The notes of one track, as (start tick, channel, note, velocity, length in ticks)."""

    def __init__(self, style: Style):
        self.style = style
        self.rng = random.Random(style.seed)
        self.notes = []

    def note(self, start, channel, pitch, velocity, length):
        self.notes.append((int(start), channel, int(pitch), int(velocity), int(length)))

    def pitch(self, degree, octave=0):
        """The MIDI note of a scale degree (any integer) around the tonic."""
        mode = self.style.mode
        return self.style.tonic + 12 * (octave + degree // 7) + mode[degree % 7]

    def chord(self, root):
        return [root, root + 2, root + 4]


def step_time(style: Style, bar: int, step: int) -> float:
    """Start of a sixteenth step of a bar, in ticks, with the off-beats swung."""
    t = bar * 4 * TICKS + step * TICKS / 4
    if step % 2 == 1:
        t += style.swing * TICKS / 4
    return t


def plan(style: Style, rng: random.Random):
    """The bars of the piece: (chord degree, section letter, bar in section)."""
    by_letter = {}
    bars = []
    for letter in style.sections:
        if letter not in by_letter:
            first, second = rng.sample(style.progressions, 2)
            by_letter[letter] = first + second
        for i, degree in enumerate(by_letter[letter]):
            bars.append((degree, letter, i))
    return bars


# Melody rhythms of one bar, as the sixteenth steps where notes start.
RHYTHMS = [
    [0, 4, 8, 12], [0, 2, 4, 8, 12], [0, 4, 6, 8, 12], [0, 3, 6, 8, 12, 14],
    [0, 4, 8, 10, 12], [0, 2, 4, 6, 8, 12], [0, 6, 8, 12], [0, 4, 8, 11, 14],
]
CADENCE_RHYTHMS = [[0, 4, 8], [0, 2, 4, 8], [0, 8]]
# Steps of a motif's line, in scale degrees; the melody stays between LOW and HIGH.
MOVES = [-2, -1, -1, 1, 1, 1, 2, 3, -3]
LOW, HIGH = -3, 9


def melody(piece: Piece, bars):
    """A motif per section letter (two bars of rhythm and contour), answered and varied, the
    notes on strong steps taken from the chord, the others stepping through the scale."""
    s, rng = piece.style, piece.rng
    motifs = {}
    degree = 2  # the melody's current scale degree (0 = the tonic)
    for bar, (chord_root, letter, inside) in enumerate(bars):
        if letter not in motifs:
            motifs[letter] = [(rng.choice(RHYTHMS), [rng.choice(MOVES) for _ in range(6)])
                              for _ in range(2)]
        last_of_phrase = inside % 4 == 3
        if last_of_phrase:
            rhythm, moves = rng.choice(CADENCE_RHYTHMS), [rng.choice([-1, -1, 1]) for _ in range(6)]
        else:
            rhythm, moves = motifs[letter][inside % 2]
            if inside >= 4:  # the answer turns some of the motif's steps round
                moves = [m if rng.random() < 0.7 else -m for m in moves]
        tones = [t + 7 * o for t in piece.chord(chord_root) for o in (-2, -1, 0, 1, 2)]
        for i, step in enumerate(rhythm):
            if i > 0 and rng.random() < s.rest_chance and not last_of_phrase:
                continue
            move = moves[i % len(moves)]
            if not LOW <= degree + move <= HIGH:
                move = -move  # turn back at the edges of the range
            target = degree + move
            if step % 4 == 0 or (last_of_phrase and i == len(rhythm) - 1):
                # the chord tone nearest to where the line goes, in the line's direction
                near = [t for t in tones if LOW <= t <= HIGH and (t - degree) * move > 0]
                target = min(near or [degree], key=lambda t: abs(t - target))
            degree = target
            nxt = rhythm[i + 1] if i + 1 < len(rhythm) else 16
            length = (nxt - step) * TICKS / 4 * 0.85
            if last_of_phrase and i == len(rhythm) - 1:
                length = (16 - step) * TICKS / 4 * 0.9
            velocity = s.lead_volume + (8 if step % 4 == 0 else -6) + rng.randint(-4, 4)
            piece.note(step_time(s, bar, step), 0, piece.pitch(degree), velocity, length)


def chords(piece: Piece, bars):
    s, rng = piece.style, piece.rng
    patterns = [[0, 1, 2, 1], [0, 2, 1, 2], [0, 1, 2, 3]]
    pattern = rng.choice(patterns)
    for bar, (root, _, _) in enumerate(bars):
        pitches = [piece.pitch(d, -1) for d in piece.chord(root)] + [piece.pitch(root, 0)]
        if s.arpeggio:
            for step in range(0, 16, 2):
                p = pitches[pattern[(step // 2) % 4]]
                accent = 6 if step % 8 == 0 else 0
                piece.note(step_time(s, bar, step), 1, p, s.chord_volume + accent, TICKS / 2 * 0.8)
        else:
            for beat in (0, 8):  # two strokes a bar, held
                for p in pitches[:3]:
                    piece.note(step_time(s, bar, beat), 1, p, s.chord_volume - (6 if beat else 0),
                               TICKS * 2 * 0.95)


def bass(piece: Piece, bars):
    s, rng = piece.style, piece.rng
    lines = [[(0, 0, 4), (8, 4, 4)], [(0, 0, 3), (6, 0, 2), (8, 4, 4), (12, 2, 2)],
             [(0, 0, 2), (4, 4, 2), (8, 0, 2), (12, 4, 2)], [(0, 0, 6), (10, 4, 2), (12, 5, 4)]]
    line = rng.choice(lines)
    for bar, (root, _, inside) in enumerate(bars):
        use = line if inside % 4 != 3 else lines[0]
        for step, offset, steps in use:
            p = piece.pitch(root + offset, -2)
            velocity = s.bass_volume + (6 if step == 0 else 0)
            piece.note(step_time(s, bar, step), 2, p, velocity, steps * TICKS / 4 * 0.9)


def drums(piece: Piece, bars):
    s, rng = piece.style, piece.rng
    for bar, (_, _, inside) in enumerate(bars):
        pattern = s.fill if inside == 7 and s.fill else s.drums
        for instrument, steps in pattern.items():
            for step, hit in enumerate(steps):
                if hit == ".":
                    continue
                velocity = s.drum_volume + (15 if hit == "x" else -10) + rng.randint(-5, 5)
                piece.note(step_time(s, bar, step), DRUMS, instrument, velocity, TICKS / 8)


def compose(style: Style) -> Piece:
    piece = Piece(style)
    bars = plan(style, piece.rng)
    melody(piece, bars)
    chords(piece, bars)
    bass(piece, bars)
    drums(piece, bars)
    piece.bars = len(bars)
    return piece


def write_midi(piece: Piece, path: Path, passes: int):
    """The piece `passes` times over, then two bars of silence for the last notes to ring out."""
    s = piece.style
    loop = piece.bars * 4 * TICKS
    events = []
    for n in range(passes):
        for start, channel, pitch, velocity, length in piece.notes:
            t = start + n * loop
            events.append((t, 1, mido.Message("note_on", channel=channel, note=pitch,
                                              velocity=max(1, min(127, velocity)))))
            events.append((t + max(1, length), 0, mido.Message("note_off", channel=channel,
                                                               note=pitch, velocity=0)))
    setup = [mido.MetaMessage("set_tempo", tempo=mido.bpm2tempo(s.tempo)),
             mido.Message("program_change", channel=0, program=s.lead),
             mido.Message("program_change", channel=1, program=s.chords),
             mido.Message("program_change", channel=2, program=s.bass),
             mido.Message("control_change", channel=0, control=91, value=50),  # reverb
             mido.Message("control_change", channel=1, control=91, value=60),
             mido.Message("control_change", channel=2, control=91, value=20),
             mido.Message("control_change", channel=DRUMS, control=91, value=30)]
    events.sort(key=lambda e: (e[0], e[1], e[2].channel, e[2].note))
    track = mido.MidiTrack(setup)
    now = 0
    for t, _, message in events:
        track.append(message.copy(time=int(t - now)))
        now = int(t)
    end = passes * loop + 8 * TICKS
    track.append(mido.MetaMessage("end_of_track", time=max(0, end - now)))
    midi = mido.MidiFile(ticks_per_beat=TICKS)
    midi.tracks.append(track)
    midi.save(str(path))
    return piece.bars * 4 * 60 / s.tempo


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for style in STYLES:
        piece = compose(style)
        seconds = write_midi(piece, out / f"{style.name}.mid", passes=2)
        (out / f"{style.name}.len").write_text(f"{seconds:.6f}\n")
        print(f"{style.name}: {piece.bars} bars at {style.tempo} bpm, {seconds:.2f} s")


if __name__ == "__main__":
    main()
