"""Background pictures (res/bg/) and the terrain tileset (res/maps/tiles.png)."""
import math
import random
import cairo
from .draw import (OUTLINE, hexc, fill_lit, fill, stroke, circle, ellipse, poly, rrect, star_path,
                   highlight, lighten, darken, rgba, sparkle, mix)


def sky(ctx, w, h, top, bottom):
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgba(0, *rgba(top))
    g.add_color_stop_rgba(1, *rgba(bottom))
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(g)
    ctx.fill()


def cloud(ctx, x, y, s, alpha=0.95):
    for dx, dy, r in ((-0.55, 0.1, 0.42), (0, -0.12, 0.6), (0.55, 0.05, 0.45), (0.25, 0.2, 0.4), (-0.25, 0.2, 0.4)):
        circle(ctx, x + dx * s, y + dy * s, r * s)
    ctx.set_source_rgba(1, 1, 1, alpha)
    ctx.fill()


def hills(ctx, w, h, base_y, amp, color, seed, period=380.0, outline=True, tile=True):
    """A band of rolling hills whose shape repeats over the width (so the edges meet)."""
    rnd = random.Random(seed)
    k1 = max(1, round(w / period))
    k2 = k1 * 2 + 1
    p1, p2 = rnd.random() * 6.28, rnd.random() * 6.28
    ctx.new_path()
    ctx.move_to(0, h)
    steps = 256
    for s in range(steps + 1):
        x = w * s / steps
        y = base_y - amp * (0.65 * math.sin(2 * math.pi * k1 * x / w + p1) + 0.35 * math.sin(2 * math.pi * k2 * x / w + p2))
        ctx.line_to(x, y)
    ctx.line_to(w, h)
    ctx.close_path()
    if outline:
        fill_lit(ctx, color, outline=darken(color, 0.35), lw=3, light=0.15, dark=0.12)
    else:
        fill(ctx, color)


def mountains(ctx, w, h, base_y, height, color, seed, n=7, snow=True):
    rnd = random.Random(seed)
    step = w / n
    for i in range(n + 1):
        cx = i * step + rnd.uniform(-0.2, 0.2) * step
        hh = height * rnd.uniform(0.7, 1.0)
        half = step * rnd.uniform(0.6, 0.85)
        poly(ctx, [(cx - half, base_y), (cx, base_y - hh), (cx + half, base_y)])
        fill_lit(ctx, color, outline=darken(color, 0.3), lw=3, light=0.2)
        if snow:
            f = 0.3
            poly(ctx, [(cx - half * f, base_y - hh * (1 - f)), (cx, base_y - hh), (cx + half * f, base_y - hh * (1 - f)),
                       (cx + half * f * 0.4, base_y - hh * (1 - f * 0.7)), (cx, base_y - hh * (1 - f)),
                       (cx - half * f * 0.5, base_y - hh * (1 - f * 0.6))])
            fill(ctx, (1, 1, 1, 0.95))


def land(ctx, w, h):
    """Main menu background: bottom-aligned, centred, covers screens up to 1138 wide."""
    sky(ctx, w, h, hexc("#5ad8df"), hexc("#c8f4f0"))
    for x, y, s in ((140, 90, 50), (520, 60, 38), (860, 110, 56), (1040, 50, 30), (330, 170, 28)):
        cloud(ctx, x, y, s)
    hills(ctx, w, h, h - 170, 40, hexc("#8fd9a0"), 3, period=420)
    hills(ctx, w, h, h - 105, 30, hexc("#62c46a"), 4, period=300)
    ctx.rectangle(0, h - 46, w, 46)
    fill_lit(ctx, hexc("#4fb04f"), outline=None, lw=0)
    ctx.rectangle(0, h - 46, w, 3)
    fill(ctx, darken(hexc("#4fb04f"), 0.3))
    rnd = random.Random(9)
    for k in range(40):
        x = rnd.uniform(0, w)
        y = rnd.uniform(h - 40, h - 8)
        c = (hexc("#ffffff"), hexc("#fff36b"), hexc("#ff8fb0"))[k % 3]
        for j in range(5):
            a = j * 2 * math.pi / 5
            circle(ctx, x + 3 * math.cos(a), y + 3 * math.sin(a), 2.2)
        fill(ctx, c)


def bg_hills(ctx, w, h):
    sky(ctx, w, h, hexc("#5ac8ff"), hexc("#d6f5ff"))
    circle(ctx, w * 0.8, 110, 52)
    fill(ctx, hexc("#fff7b0"))
    rnd = random.Random(21)
    for k in range(9):
        cloud(ctx, rnd.uniform(0, w), rnd.uniform(50, 230), rnd.uniform(28, 60))
    hills(ctx, w, h, h - 230, 55, hexc("#9ee0a8"), 1, period=520)
    hills(ctx, w, h, h - 140, 45, hexc("#6fcd70"), 2, period=360)
    hills(ctx, w, h, h - 60, 30, hexc("#4fb04f"), 3, period=260)


def bg_desert(ctx, w, h):
    sky(ctx, w, h, hexc("#ff9e6b"), hexc("#ffe3a3"))
    circle(ctx, w * 0.3, 150, 70)
    fill(ctx, hexc("#fff1c4"))
    rnd = random.Random(22)
    for k in range(5):
        cloud(ctx, rnd.uniform(0, w), rnd.uniform(60, 200), rnd.uniform(22, 40), alpha=0.6)
    mountains(ctx, w, h, h - 150, 170, hexc("#d98a5a"), 5, n=6, snow=False)
    hills(ctx, w, h, h - 120, 35, hexc("#f2c46d"), 6, period=600)
    hills(ctx, w, h, h - 50, 25, hexc("#e8a84c"), 7, period=320)


def bg_snow(ctx, w, h):
    sky(ctx, w, h, hexc("#7fb6ff"), hexc("#eaf4ff"))
    mountains(ctx, w, h, h - 140, 300, hexc("#8aa3c7"), 8, n=7)
    mountains(ctx, w, h, h - 90, 200, hexc("#a9bfdc"), 9, n=9)
    hills(ctx, w, h, h - 70, 25, hexc("#ffffff"), 10, period=400)
    rnd = random.Random(23)
    for k in range(160):
        circle(ctx, rnd.uniform(0, w), rnd.uniform(0, h), rnd.uniform(1.5, 3.5))
        fill(ctx, (1, 1, 1, 0.85))


def bg_night(ctx, w, h):
    sky(ctx, w, h, hexc("#1b1f4a"), hexc("#4a3f8a"))
    rnd = random.Random(24)
    for k in range(180):
        sparkle(ctx, rnd.uniform(0, w), rnd.uniform(0, h * 0.7), rnd.uniform(1.5, 4.5), (1, 1, 0.85, 1),
                alpha=rnd.uniform(0.5, 1))
    circle(ctx, w * 0.7, 120, 60)
    fill(ctx, hexc("#fff6d0"))
    circle(ctx, w * 0.7 + 22, 108, 56)
    fill(ctx, hexc("#2a2c62"))
    hills(ctx, w, h, h - 180, 50, hexc("#3a3a7a"), 11, period=480)
    hills(ctx, w, h, h - 90, 35, hexc("#2c5a5a"), 12, period=300)


def bg_cave(ctx, w, h):
    sky(ctx, w, h, hexc("#2a1f3d"), hexc("#4b3566"))
    rnd = random.Random(25)
    # stalactites from the top, rocks at the bottom
    x = 0.0
    while x < w:
        sw = rnd.uniform(40, 110)
        sh = rnd.uniform(40, 170)
        poly(ctx, [(x, -2), (x + sw, -2), (x + sw * 0.5, sh)])
        fill_lit(ctx, hexc("#5c4780"), outline=hexc("#2a1f3d"), lw=3, light=0.15)
        x += sw * 0.8
    for k in range(26):
        cx = rnd.uniform(0, w)
        cy = rnd.uniform(h * 0.25, h * 0.8)
        c = (hexc("#6fe0ff"), hexc("#c77dff"), hexc("#ff8fd0"))[k % 3]
        poly(ctx, [(cx, cy - 16), (cx + 7, cy), (cx, cy + 16), (cx - 7, cy)])
        fill(ctx, (c[0], c[1], c[2], 0.55))
    hills(ctx, w, h, h - 80, 30, hexc("#3b2d55"), 13, period=280)


BACKGROUNDS = {
    # file under res/bg/: (size, drawing)
    "land.png": ((1138, 480), land),
    "bgHills.png": ((2048, 640), bg_hills),
    "bgDesert.png": ((2048, 640), bg_desert),
    "bgSnow.png": ((2048, 640), bg_snow),
    "bgNight.png": ((2048, 640), bg_night),
    "bgCave.png": ((2048, 640), bg_cave),
}


# ---------------------------------------------------------------- tileset
T = 32
TILE_NAMES = [
    # row 0: grass on dirt
    "grass top-left", "grass top", "grass top-right", "grass single (floating block)",
    "dirt left edge", "dirt", "dirt right edge", "dirt bottom",
    # row 1: stone
    "stone top-left", "stone top", "stone top-right", "stone single",
    "stone left edge", "stone", "stone right edge", "stone bottom",
    # row 2: sand and snow
    "sand top-left", "sand top", "sand top-right", "sand",
    "snow top-left", "snow top", "snow top-right", "ice",
    # row 3: platforms and hazards
    "plank left (one-way)", "plank middle (one-way)", "plank right (one-way)", "rope bridge (one-way)",
    "spikes up", "spikes down", "lava top", "lava",
    # row 4: water and walls
    "water top", "water", "brick wall", "castle stone",
    "ladder", "fence", "grass tuft (decoration)", "dark cave wall (background)",
]
TILE_COLS = 8


def _ground(ctx, kind, top, left, right, bottom):
    body = {"grass": hexc("#b07a4a"), "stone": hexc("#8c93a0"), "sand": hexc("#e8c07a"),
            "snow": hexc("#b9c6d8")}[kind]
    topc = {"grass": hexc("#5cc25c"), "stone": hexc("#a9b0bb"), "sand": hexc("#f7d996"),
            "snow": hexc("#ffffff")}[kind]
    ctx.rectangle(0, 0, T, T)
    fill(ctx, body)
    # texture specks
    rnd = random.Random("%s%d%d%d%d" % (kind, top, left, right, bottom))
    for k in range(5):
        x, y = rnd.uniform(3, T - 3), rnd.uniform(10 if top else 3, T - 3)
        if kind == "stone":
            rrect(ctx, x - 5, y - 3, 10, 6, 2)
            stroke(ctx, darken(body, 0.2), 1.2)
        else:
            circle(ctx, x, y, 1.6)
            fill(ctx, darken(body, 0.18))
    o = darken(body, 0.5)
    if top:
        ctx.new_path()
        ctx.move_to(0, 0)
        ctx.line_to(T, 0)
        ctx.line_to(T, 9)
        for k in range(4, -1, -1):
            x = k * T / 4
            ctx.line_to(x + T / 8, 13 if k % 2 else 11)
            ctx.line_to(x, 9)
        ctx.close_path()
        fill(ctx, topc)
        ctx.rectangle(0, 0, T, 3)
        fill(ctx, lighten(topc, 0.35))
        ctx.new_path(); ctx.move_to(0, 1); ctx.line_to(T, 1)
        stroke(ctx, o, 2)
    if left:
        ctx.new_path(); ctx.move_to(1, 0); ctx.line_to(1, T)
        stroke(ctx, o, 2)
    if right:
        ctx.new_path(); ctx.move_to(T - 1, 0); ctx.line_to(T - 1, T)
        stroke(ctx, o, 2)
    if bottom:
        ctx.new_path(); ctx.move_to(0, T - 1); ctx.line_to(T, T - 1)
        stroke(ctx, o, 2)


def tile(ctx, idx):
    name = TILE_NAMES[idx]
    ground = {
        0: ("grass", 1, 1, 0, 0), 1: ("grass", 1, 0, 0, 0), 2: ("grass", 1, 0, 1, 0), 3: ("grass", 1, 1, 1, 1),
        4: ("grass", 0, 1, 0, 0), 5: ("grass", 0, 0, 0, 0), 6: ("grass", 0, 0, 1, 0), 7: ("grass", 0, 0, 0, 1),
        8: ("stone", 1, 1, 0, 0), 9: ("stone", 1, 0, 0, 0), 10: ("stone", 1, 0, 1, 0), 11: ("stone", 1, 1, 1, 1),
        12: ("stone", 0, 1, 0, 0), 13: ("stone", 0, 0, 0, 0), 14: ("stone", 0, 0, 1, 0), 15: ("stone", 0, 0, 0, 1),
        16: ("sand", 1, 1, 0, 0), 17: ("sand", 1, 0, 0, 0), 18: ("sand", 1, 0, 1, 0), 19: ("sand", 0, 0, 0, 0),
        20: ("snow", 1, 1, 0, 0), 21: ("snow", 1, 0, 0, 0), 22: ("snow", 1, 0, 1, 0),
    }
    if idx in ground:
        _ground(ctx, *ground[idx])
        return
    if idx == 23:  # ice
        ctx.rectangle(0, 0, T, T)
        fill_lit(ctx, hexc("#a8e6ff"), outline=None, lw=0, light=0.5)
        ctx.new_path(); ctx.move_to(6, 24); ctx.line_to(14, 6); ctx.move_to(16, 26); ctx.line_to(22, 14)
        stroke(ctx, (1, 1, 1, 0.8), 2)
        ctx.rectangle(0.5, 0.5, T - 1, T - 1)
        stroke(ctx, darken(hexc("#a8e6ff"), 0.3), 1)
    elif idx in (24, 25, 26):  # planks: a thin board at the top of the tile
        wood = hexc("#c98545")
        x0 = 3 if idx == 24 else 0
        x1 = T - 3 if idx == 26 else T
        rrect(ctx, x0, 1, x1 - x0, 12, 3 if idx != 25 else 0)
        fill_lit(ctx, wood, lw=2)
        ctx.new_path(); ctx.move_to(x0 + 2, 7); ctx.line_to(x1 - 2, 7)
        stroke(ctx, darken(wood, 0.3), 1.2)
        if idx != 25:
            sx = 8 if idx == 24 else T - 8
            ctx.rectangle(sx - 2, 13, 4, 10)
            fill_lit(ctx, darken(wood, 0.2), lw=1.6)
        circle(ctx, T / 2, 7, 1.5)
        fill(ctx, OUTLINE)
    elif idx == 27:  # rope bridge
        ctx.new_path(); ctx.move_to(0, 3); ctx.line_to(T, 3)
        stroke(ctx, hexc("#8a5a30"), 2)
        for x in (1, 11, 21):
            rrect(ctx, x, 4, 9, 8, 2)
            fill_lit(ctx, hexc("#d39a5a"), lw=1.6)
    elif idx in (28, 29):
        up = idx == 28
        for k in range(4):
            x = k * 8
            if up:
                poly(ctx, [(x + 0.5, T - 1), (x + 4, T - 18), (x + 7.5, T - 1)])
            else:
                poly(ctx, [(x + 0.5, 1), (x + 4, 18), (x + 7.5, 1)])
            fill_lit(ctx, hexc("#dfe4ea"), lw=1.6, light=0.5)
        ctx.rectangle(0, T - 5 if up else 0, T, 5)
        fill_lit(ctx, hexc("#7a808c"), lw=1.4)
    elif idx in (30, 31):
        ctx.rectangle(0, 0, T, T)
        fill(ctx, hexc("#ff5a1f"))
        rnd = random.Random(idx)
        for k in range(4):
            circle(ctx, rnd.uniform(4, T - 4), rnd.uniform(8, T - 4), rnd.uniform(2, 4))
            fill(ctx, hexc("#ffb02e"))
        if idx == 30:
            ctx.rectangle(0, 0, T, 8)
            ctx.set_operator(cairo.OPERATOR_CLEAR)
            ctx.fill()
            ctx.set_operator(cairo.OPERATOR_OVER)
            ctx.new_path()
            ctx.move_to(0, 10)
            for k in range(5):
                ctx.curve_to(k * 8 + 2, 4, k * 8 + 6, 4, k * 8 + 8, 10)
            ctx.line_to(T, 14); ctx.line_to(0, 14); ctx.close_path()
            fill(ctx, hexc("#ffd23f"))
    elif idx in (32, 33):
        ctx.rectangle(0, 0, T, T)
        fill(ctx, hexc("#3aa7ff", 0.75))
        if idx == 32:
            ctx.rectangle(0, 0, T, 8)
            ctx.set_operator(cairo.OPERATOR_CLEAR)
            ctx.fill()
            ctx.set_operator(cairo.OPERATOR_OVER)
            ctx.new_path()
            ctx.move_to(0, 10)
            for k in range(4):
                ctx.curve_to(k * 8 + 2, 5, k * 8 + 6, 5, k * 8 + 8, 10)
            ctx.line_to(T, 13); ctx.line_to(0, 13); ctx.close_path()
            fill(ctx, hexc("#d6f5ff", 0.95))
        else:
            ctx.new_path(); ctx.move_to(6, 14); ctx.line_to(14, 14)
            ctx.move_to(18, 24); ctx.line_to(27, 24)
            stroke(ctx, (1, 1, 1, 0.5), 1.6)
    elif idx == 34:
        ctx.rectangle(0, 0, T, T)
        fill(ctx, hexc("#d9623c"))
        m = darken(hexc("#d9623c"), 0.45)
        for y in (0, 8, 16, 24):
            ctx.new_path(); ctx.move_to(0, y + 0.5); ctx.line_to(T, y + 0.5)
            stroke(ctx, m, 1.4)
            off = 0 if (y // 8) % 2 == 0 else 8
            for x in (off, off + 16):
                ctx.new_path(); ctx.move_to(x + 0.5, y); ctx.line_to(x + 0.5, y + 8)
                stroke(ctx, m, 1.4)
    elif idx == 35:
        ctx.rectangle(0, 0, T, T)
        fill(ctx, hexc("#9aa0ad"))
        for x, y, w, h in ((1, 1, 14, 14), (17, 1, 14, 14), (1, 17, 9, 14), (12, 17, 19, 14)):
            rrect(ctx, x, y, w, h, 2)
            fill_lit(ctx, hexc("#aeb4c0"), outline=darken(hexc("#9aa0ad"), 0.4), lw=1.2)
    elif idx == 36:
        for x in (6, 26):
            ctx.rectangle(x - 2, 0, 4, T)
            fill_lit(ctx, hexc("#b8763e"), lw=1.4)
        for y in (6, 22):
            ctx.rectangle(6, y - 2, 20, 4)
            fill_lit(ctx, hexc("#d39a5a"), lw=1.4)
    elif idx == 37:
        for y in (10, 22):
            ctx.rectangle(0, y - 2, T, 5)
            fill_lit(ctx, hexc("#d39a5a"), lw=1.4)
        for x in (8, 24):
            poly(ctx, [(x - 4, T), (x - 4, 5), (x, 1), (x + 4, 5), (x + 4, T)])
            fill_lit(ctx, hexc("#d39a5a"), lw=1.6)
    elif idx == 38:
        for k in range(5):
            x = 4 + k * 6
            poly(ctx, [(x - 3, T), (x + (k % 3 - 1) * 2, 14 + (k * 5) % 8), (x + 3, T)])
            fill_lit(ctx, hexc("#5cc25c"), lw=1.4)
    elif idx == 39:
        ctx.rectangle(0, 0, T, T)
        fill(ctx, hexc("#3b2d55"))
        rnd = random.Random(39)
        for k in range(4):
            circle(ctx, rnd.uniform(4, T - 4), rnd.uniform(4, T - 4), rnd.uniform(2, 4))
            fill(ctx, hexc("#4b3a6a"))


def tileset_size():
    rows = (len(TILE_NAMES) + TILE_COLS - 1) // TILE_COLS
    return TILE_COLS * T, rows * T
