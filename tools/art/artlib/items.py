"""Level objects: coins, keys, chests, checkpoints, finish, springs, skill
pickups, guns, spinning hazards, elevators, bricks and decorations."""
import math
import random
from .draw import (OUTLINE, hexc, fill_lit, fill, stroke, circle, ellipse, poly, rrect, star_path,
                   highlight, lighten, darken, rgba, text, sparkle, mix, fill_union)

GOLD = hexc("#ffc629")
GOLD_D = hexc("#e08a00")


# ---------------------------------------------------------------- coins
def coin(ctx, w, h, i):
    sx = abs(math.cos(i * math.pi / 5))
    sx = max(sx, 0.14)
    back = i >= 3
    cx, cy, r = w / 2, h / 2, w / 2 - 2.5
    base = GOLD if not back else mix(GOLD, GOLD_D, 0.35)
    # rim (edge thickness shows when the coin is turned)
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(sx, 1)
    circle(ctx, 0, 0, r)
    ctx.restore()
    fill_lit(ctx, GOLD_D, lw=2.4)
    ctx.save()
    ctx.translate(cx - (1 - sx) * 1.5, cy)
    ctx.scale(sx, 1)
    circle(ctx, 0, 0, r - 2.5)
    ctx.restore()
    fill_lit(ctx, base, lw=0, light=0.5)
    if sx > 0.5:
        ctx.save()
        ctx.translate(cx, cy)
        ctx.scale(sx, 1)
        star_path(ctx, 0, 0.5, r * 0.5, r * 0.22)
        ctx.restore()
        fill(ctx, lighten(GOLD_D, 0.1) if not back else darken(GOLD_D, 0.05))
    highlight(ctx, cx - r * 0.35 * sx, cy - r * 0.45, r * 0.28 * sx + 1, r * 0.16, 0.75)


def key(ctx, w, h):
    c = GOLD
    cx = w / 2
    # shaft and teeth
    rrect(ctx, cx - 3.5, 17, 7, h - 20, 2)
    fill_lit(ctx, c, lw=2.4)
    for ty in (h - 13, h - 6):
        rrect(ctx, cx + 2, ty, 9, 5, 1.5)
        fill_lit(ctx, c, lw=2.2)
    circle(ctx, cx, 12, 10)
    fill_lit(ctx, c, lw=2.6)
    circle(ctx, cx, 12, 4)
    fill(ctx, OUTLINE)
    highlight(ctx, cx - 4, 7, 3.5, 2, 0.8)


def chest(ctx, w, h, opened=False):
    wood = hexc("#b8692e")
    band = GOLD
    bx, by, bw, bh = 3, h * 0.42, w - 6, h * 0.58 - 3
    if opened:
        # open lid behind, leaning back
        poly(ctx, [(5, h * 0.40), (8, 4), (w - 8, 4), (w - 5, h * 0.40)])
        fill_lit(ctx, darken(wood, 0.15), lw=2.6)
        ctx.rectangle(8, 8, w - 16, h * 0.30)
        fill(ctx, darken(wood, 0.45))
        # gold heap with a glow
        g_y = h * 0.44
        for k in range(9):
            gx = 11 + (k * 37) % (w - 22)
            gy = g_y - 3 - (k % 3) * 4
            circle(ctx, gx, gy, 5.5)
            fill_lit(ctx, GOLD, lw=1.6, light=0.6)
        sparkle(ctx, w * 0.30, h * 0.22, 7)
        sparkle(ctx, w * 0.72, h * 0.30, 5)
    rrect(ctx, bx, by, bw, bh, 4)
    fill_lit(ctx, wood, lw=2.6)
    for x in (bx + 8, bx + bw - 14):
        ctx.rectangle(x, by, 6, bh)
        fill_lit(ctx, band, lw=1.6)
    if not opened:
        # closed domed lid
        ctx.new_path()
        ctx.move_to(bx, by + 2)
        ctx.curve_to(bx, 5, bx + bw, 5, bx + bw, by + 2)
        ctx.close_path()
        fill_lit(ctx, wood, lw=2.6)
        for x in (bx + 8, bx + bw - 14):
            ctx.rectangle(x, 9, 6, by - 7)
            fill_lit(ctx, band, lw=1.4)
        highlight(ctx, bx + 12, 12, 8, 3, 0.5)
        # padlock
        ctx.new_path()
        ctx.arc(w / 2, by + 1, 5, math.pi, 2 * math.pi)
        stroke(ctx, OUTLINE, 5)
        ctx.new_path()
        ctx.arc(w / 2, by + 1, 5, math.pi, 2 * math.pi)
        stroke(ctx, hexc("#c9ced6"), 2.5)
        rrect(ctx, w / 2 - 7, by + 1, 14, 12, 2.5)
        fill_lit(ctx, hexc("#aab2bd"), lw=2)
        circle(ctx, w / 2, by + 6, 1.8)
        fill(ctx, OUTLINE)
    else:
        rrect(ctx, w / 2 - 5, by - 1, 10, 8, 2)
        fill_lit(ctx, band, lw=1.6)


def sign(ctx, w, h):
    """A wooden notice board on a post: the game shows its text in a bubble."""
    wood, dark = hexc("#c98a4b"), hexc("#9a6236")
    rrect(ctx, w / 2 - 4, h * 0.55, 8, h * 0.45 - 1.5, 2)
    fill_lit(ctx, dark, lw=2.2)
    bx, by, bw, bh = 2.5, 3, w - 5, h * 0.58
    rrect(ctx, bx, by, bw, bh, 4)
    fill_lit(ctx, wood, lw=2.6)
    for k in (1, 2):  # plank seams
        y = by + bh * k / 3
        ctx.new_path(); ctx.move_to(bx + 3, y); ctx.line_to(bx + bw - 3, y)
        stroke(ctx, darken(wood, 0.25), 1.2)
    for k, length in enumerate((0.70, 0.55, 0.62)):  # lines of writing
        y = by + bh * (k + 0.5) / 3
        ctx.new_path(); ctx.move_to(bx + 7, y); ctx.line_to(bx + 7 + (bw - 14) * length, y)
        stroke(ctx, OUTLINE, 2.2)
    for x in (bx + 4.5, bx + bw - 4.5):  # nails
        circle(ctx, x, by + 4.5, 1.4)
        fill(ctx, hexc("#5a6475"))
    highlight(ctx, bx + 10, by + 4, 7, 2.2, 0.4)


BUBBLE = hexc("#1f2a44", 0.88)
BUBBLE_EDGE = hexc("#fff1de")


def bubble_end(ctx, w, h):
    """The left end of a sign's text bubble (the right end is the same picture mirrored)."""
    rrect(ctx, 1.5, 1.5, w * 2, h - 3, 12)
    fill_lit(ctx, BUBBLE, outline=BUBBLE_EDGE, lw=2.4, flat=True)


def bubble_middle(ctx, w, h):
    """The middle of a sign's text bubble, stretched to the text's width."""
    ctx.rectangle(-2, 1.5, w + 4, h - 3)
    fill_lit(ctx, BUBBLE, outline=BUBBLE_EDGE, lw=2.4, flat=True)


def bubble_tail(ctx, w, h):
    """The point under a text bubble, towards its sign; its top overlaps the bubble's edge."""
    ctx.rectangle(0, 0, w, 2.7)
    fill(ctx, BUBBLE)
    poly(ctx, [(1, 1.5), (w / 2, h - 1.5), (w - 1, 1.5)])
    fill_lit(ctx, BUBBLE, outline=None, flat=True)
    ctx.new_path(); ctx.move_to(1, 1.5); ctx.line_to(w / 2, h - 1.5); ctx.line_to(w - 1, 1.5)
    stroke(ctx, BUBBLE_EDGE, 2.4)


def chest_slot(ctx, w, h):
    """A chest's place in the HUD before it is emptied: the chest's outline, hollow."""
    ctx.set_line_join(1)
    bx, by, bw, bh = 2, h * 0.42, w - 4, h * 0.58 - 2
    rrect(ctx, bx, by, bw, bh, 2.5)
    ctx.new_sub_path()
    ctx.move_to(bx, by)
    ctx.curve_to(bx, 3, bx + bw, 3, bx + bw, by)
    fill(ctx, rgba((0, 0, 0, 0.30)))
    rrect(ctx, bx, by, bw, bh, 2.5)
    ctx.new_sub_path()
    ctx.move_to(bx, by)
    ctx.curve_to(bx, 3, bx + bw, 3, bx + bw, by)
    ctx.set_dash([3.0, 2.0])
    stroke(ctx, (1, 1, 1, 0.85), 1.6)
    ctx.set_dash([])


def progress_back(ctx, w, h):
    """The trough of an opened chest's progress bar."""
    rrect(ctx, 1, 1, w - 2, h - 2, (h - 2) / 2)
    fill_lit(ctx, hexc("#3a2a1a", 0.85), lw=2, flat=True)


def progress_fill(ctx, w, h):
    """The filling of the bar, scaled from nothing to its full width over the chest's passes."""
    ctx.rectangle(0, 0, w, h)
    fill_lit(ctx, GOLD, outline=None, light=0.5)
    ctx.rectangle(0, 0, w, h * 0.35)
    fill(ctx, rgba((1, 1, 1, 0.35)))


def checkpoint(ctx, w, h, done, color_off, color_on):
    # pole on a little stone base; flag low and grey, or raised and bright
    px = 9
    rrect(ctx, 2, h - 12, 20, 10, 3)
    fill_lit(ctx, hexc("#9aa3ad"), lw=2.2)
    rrect(ctx, px - 2.5, 6, 5, h - 16, 2)
    fill_lit(ctx, hexc("#e6e9ee"), lw=2)
    circle(ctx, px, 6, 4.5)
    fill_lit(ctx, GOLD, lw=2)
    fy = 12 if done else h - 44
    col = color_on if done else color_off
    ctx.new_path()
    ctx.move_to(px + 2, fy)
    ctx.curve_to(px + 14, fy - 4, px + 24, fy + 6, w - 2, fy + 2)
    ctx.line_to(w - 8, fy + 13)
    ctx.line_to(w - 2, fy + 24)
    ctx.curve_to(px + 24, fy + 28, px + 14, fy + 18, px + 2, fy + 24)
    ctx.close_path()
    fill_lit(ctx, col, lw=2.4)
    if done:
        star_path(ctx, px + 15, fy + 12, 6.5, 2.8)
        fill_lit(ctx, (1, 1, 1, 1), lw=1.4, light=0)


def finish(ctx, w, h):
    # a gate: two posts and a chequered banner with a star on top
    post = hexc("#8a5a3b")
    for x in (4, w - 16):
        rrect(ctx, x, 22, 12, h - 24, 3)
        fill_lit(ctx, post, lw=2.4)
    bx, by, bw, bh = 2, 24, w - 4, 30
    rrect(ctx, bx, by, bw, bh, 4)
    fill_lit(ctx, (1, 1, 1, 1), lw=0)
    ctx.save()
    rrect(ctx, bx, by, bw, bh, 4)
    ctx.clip()
    s = 10
    for r in range(4):
        for c in range(w // s + 1):
            if (r + c) % 2 == 0:
                ctx.rectangle(bx + c * s, by + r * s, s, s)
                fill(ctx, OUTLINE)
    ctx.restore()
    rrect(ctx, bx, by, bw, bh, 4)
    stroke(ctx, OUTLINE, 2.6)
    star_path(ctx, w / 2, 13, 12, 5)
    fill_lit(ctx, GOLD, lw=2.4)
    # ground grass tuft at the posts
    for x in (10, w - 10):
        ellipse(ctx, x, h - 3, 11, 4)
        fill_lit(ctx, hexc("#5cc25c"), lw=2)


def finish_door(ctx, w, h):
    stone = hexc("#a0a8b8")
    ctx.new_path()
    ctx.move_to(3, h - 2)
    ctx.line_to(3, h * 0.38)
    ctx.arc(w / 2, h * 0.38, w / 2 - 3, math.pi, 2 * math.pi)
    ctx.line_to(w - 3, h - 2)
    ctx.close_path()
    fill_lit(ctx, stone, lw=2.6)
    ctx.new_path()
    ctx.move_to(12, h - 2)
    ctx.line_to(12, h * 0.42)
    ctx.arc(w / 2, h * 0.42, w / 2 - 12, math.pi, 2 * math.pi)
    ctx.line_to(w - 12, h - 2)
    ctx.close_path()
    fill_lit(ctx, hexc("#6b3fa0"), lw=2.4, light=0.2)
    for k in range(5):
        sparkle(ctx, 22 + (k * 13) % (w - 40), h * 0.35 + (k * 17) % (h * 0.5), 4 + k % 3, (1, 0.95, 0.6, 1))
    circle(ctx, w - 20, h * 0.65, 3.5)
    fill_lit(ctx, GOLD, lw=1.6)


def spring(ctx, w, h, down=False):
    # base plate, coil and top plate; pressed: the coil squashed flat
    base_y = h - 8
    rrect(ctx, 3, base_y, w - 6, 7, 3)
    fill_lit(ctx, hexc("#6d7785"), lw=2.2)
    top_y = base_y - 9 if down else 6
    n = 3 if down else 4
    ctx.new_path()
    for k in range(n * 2 + 1):
        y = base_y - (base_y - top_y - 6) * k / (n * 2)
        x = w * 0.25 if k % 2 == 0 else w * 0.75
        (ctx.move_to if k == 0 else ctx.line_to)(x, y)
    stroke(ctx, OUTLINE, 6.5)
    ctx.new_path()
    for k in range(n * 2 + 1):
        y = base_y - (base_y - top_y - 6) * k / (n * 2)
        x = w * 0.25 if k % 2 == 0 else w * 0.75
        (ctx.move_to if k == 0 else ctx.line_to)(x, y)
    stroke(ctx, hexc("#d8dde4"), 3.2)
    rrect(ctx, 2, top_y - 2, w - 4, 9, 4)
    fill_lit(ctx, hexc("#ff5a4e"), lw=2.4)
    highlight(ctx, 14, top_y + 1, 8, 2, 0.6)


# ---------------------------------------------------------------- skills
SKILL_OUTLINES = {
    "M": [(0, 0), (-22.25, 19.5), (-15, 27), (5.75, 8.75)],
    "F": [(0, 0), (-4.75, 0.25), (-19.25, 40), (-5.25, 44.5)],
    "N": [(0, 0), (-15.25, -12.25), (-31, 4.25), (-29.75, 15.75), (-18.25, 24.25), (-7.25, 23)],
}
SKILL_MARGIN = 8


def centroid(pts):
    a = cx = cy = 0.0
    n = len(pts)
    for i in range(n):
        x0, y0 = pts[i]
        x1, y1 = pts[(i + 1) % n]
        c = x0 * y1 - x1 * y0
        a += c
        cx += (x0 + x1) * c
        cy += (y0 + y1) * c
    a *= 0.5
    return cx / (6 * a), cy / (6 * a)


def skill_layout(letter):
    """The outline as it appears on the picture: centred on its centroid and
    turned 90 degrees clockwise (the body's rotation offset).
    Returns (width, height, points in picture coordinates, y down)."""
    pts = SKILL_OUTLINES[letter]
    gx, gy = centroid(pts)
    rot = [(py - gy, -(px - gx)) for px, py in pts]          # clockwise, y up
    hw = max(abs(x) for x, _ in rot) + SKILL_MARGIN
    hh = max(abs(y) for _, y in rot) + SKILL_MARGIN
    w, h = int(math.ceil(hw)) * 2, int(math.ceil(hh)) * 2
    img = [(w / 2 + x, h / 2 - y) for x, y in rot]
    return w, h, img


def _glow(ctx, w, h, color):
    """A glowing bubble behind a skill pickup, so that it reads as a power-up."""
    import cairo
    c = rgba(color)
    ctx.save()
    ctx.translate(w / 2, h / 2)
    ctx.scale((w / 2 - 1.5), (h / 2 - 1.5))
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    g = cairo.RadialGradient(w / 2, h / 2, 0, w / 2, h / 2, max(w, h) / 2)
    g.add_color_stop_rgba(0, 1, 1, 1, 0.75)
    g.add_color_stop_rgba(0.6, c[0], c[1], c[2], 0.45)
    g.add_color_stop_rgba(1, c[0], c[1], c[2], 0.7)
    ctx.set_source(g)
    ctx.fill_preserve()
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.set_line_width(1.6)
    ctx.stroke()
    highlight(ctx, w * 0.3, h * 0.25, w * 0.12, h * 0.07, 0.8)


def _quad_ends(p):
    """For a four-point outline: the two short edges (the ends of a bar)."""
    edges = [(p[i], p[(i + 1) % 4]) for i in range(4)]
    ln = [math.dist(a, b) for a, b in edges]
    k = 0 if ln[0] + ln[2] < ln[1] + ln[3] else 1
    return edges[k], edges[k + 2]


def _lerp(a, b, t):
    return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)


def skill(ctx, w, h, letter):
    w, h, p = skill_layout(letter)
    if letter == "M":
        _glow(ctx, w, h, hexc("#ff5a6a"))
        (a0, a1), (b1, b0) = _quad_ends(p)
        # a bar magnet: red north half, blue south half, silver pole faces
        mid0, mid1 = _lerp(a0, b0, 0.5), _lerp(a1, b1, 0.5)
        poly(ctx, [a0, a1, mid1, mid0])
        fill_lit(ctx, hexc("#e8303f"), lw=0)
        poly(ctx, [mid0, mid1, b1, b0])
        fill_lit(ctx, hexc("#3a7bff"), lw=0)
        for (e0, e1), (f0, f1) in (((a0, a1), (b0, b1)), ((b0, b1), (a0, a1))):
            poly(ctx, [e0, e1, _lerp(e1, f1, 0.14), _lerp(e0, f0, 0.14)])
            fill_lit(ctx, hexc("#e6ebf0"), lw=0)
        poly(ctx, p)
        stroke(ctx, OUTLINE, 2.2)
        ctx.new_path(); ctx.move_to(*mid0); ctx.line_to(*mid1)
        stroke(ctx, OUTLINE, 1.4)
    elif letter == "F":
        _glow(ctx, w, h, hexc("#5ad0ff"))
        (n0, n1), (w1, w0) = _quad_ends(p)
        # a lightning bolt whose hull is the outline (narrow tip, wide end)
        def at(u, v):
            return _lerp(_lerp(n0, n1, v), _lerp(w0, w1, v), u)
        bolt = [at(1, 0.3), at(1, 1), at(0.56, 0.62), at(0.6, 0.95), at(0, 0.3), at(0.46, 0.42),
                at(0.42, 0.0)]
        for k in range(3):
            y = h * (0.32 + 0.18 * k)
            ctx.new_path(); ctx.move_to(w * 0.08, y); ctx.line_to(w * (0.24 + 0.05 * (k % 2)), y)
            stroke(ctx, (1, 1, 1, 0.9), 2.2)
        poly(ctx, bolt)
        fill_lit(ctx, hexc("#ffe14a"), lw=2.0, light=0.5)
    else:
        _glow(ctx, w, h, hexc("#ff3b3b"))
        poly(ctx, p)
        fill_lit(ctx, hexc("#ff4d4d"), lw=2.4, light=0.45)
        cx = sum(x for x, _ in p) / len(p)
        cy = sum(y for _, y in p) / len(p)
        star_path(ctx, cx, cy, 9, 4)
        fill_lit(ctx, (1, 1, 1, 1), lw=1.4, light=0)
    return w, h


# ---------------------------------------------------------------- guns and hazards
def gun(ctx, w, h, metal, trim):
    hub_r = h / 2 - 2
    hx = w - hub_r - 2
    # barrel pointing left, pivot hub on the right edge
    rrect(ctx, 6, h / 2 - 10, hx - 6, 20, 5)
    fill_lit(ctx, metal, lw=2.6)
    rrect(ctx, 2, h / 2 - 13, 12, 26, 4)
    fill_lit(ctx, trim, lw=2.4)
    for x in (22, 36):
        ctx.rectangle(x, h / 2 - 10, 4, 20)
        fill(ctx, darken(metal, 0.25))
    circle(ctx, hx, h / 2, hub_r)
    fill_lit(ctx, metal, lw=2.6)
    circle(ctx, hx, h / 2, hub_r * 0.45)
    fill_lit(ctx, trim, lw=2)
    highlight(ctx, 30, h / 2 - 6, 14, 2.5, 0.5, angle=0)


def saw(ctx, w, h):
    cx, cy = w / 2, h / 2
    n = 16
    pts = []
    for k in range(n):
        a = k * 2 * math.pi / n
        pts.append((cx + (w / 2 - 11) * math.cos(a), cy + (h / 2 - 11) * math.sin(a)))
        pts.append((cx + (w / 2 - 1.5) * math.cos(a + 0.12), cy + (h / 2 - 1.5) * math.sin(a + 0.12)))
    poly(ctx, pts)
    fill_lit(ctx, hexc("#c7ced8"), lw=2.4, light=0.5)
    circle(ctx, cx, cy, w * 0.30)
    stroke(ctx, darken(hexc("#c7ced8"), 0.25), 2)
    circle(ctx, cx, cy, 8)
    fill_lit(ctx, hexc("#e8453c"), lw=2.2)
    highlight(ctx, cx - 12, cy - 13, 9, 4, 0.6)


def spike_ball(ctx, w, h):
    cx, cy = w / 2, h / 2
    r = w * 0.30
    for k in range(10):
        a = k * 2 * math.pi / 10
        poly(ctx, [(cx + r * math.cos(a - 0.28), cy + r * math.sin(a - 0.28)),
                   (cx + (w / 2 - 1.5) * math.cos(a), cy + (h / 2 - 1.5) * math.sin(a)),
                   (cx + r * math.cos(a + 0.28), cy + r * math.sin(a + 0.28))])
        fill_lit(ctx, hexc("#d9dee6"), lw=2)
    circle(ctx, cx, cy, r + 1)
    fill_lit(ctx, hexc("#4a4f63"), lw=2.6)
    highlight(ctx, cx - 7, cy - 8, 6, 3.5, 0.6)


def fire_wheel(ctx, w, h):
    cx, cy = w / 2, h / 2
    for k in range(4):
        ctx.save()
        ctx.translate(cx, cy)
        ctx.rotate(k * math.pi / 2)
        ctx.new_path()
        ctx.move_to(0, -6)
        ctx.curve_to(14, -14, 24, -6, w / 2 - 2, 2)
        ctx.curve_to(22, 4, 12, 6, 0, 6)
        ctx.close_path()
        ctx.restore()
        fill_lit(ctx, hexc("#ff8a1f"), lw=2.2, light=0.5)
    circle(ctx, cx, cy, 12)
    fill_lit(ctx, hexc("#ffd23f"), lw=2.4, light=0.6)


def elevator(ctx, w, h, kind):
    if kind == "metal":
        rrect(ctx, 2, 2, w - 4, h - 4, 5)
        fill_lit(ctx, hexc("#8f9bab"), lw=2.6)
        ctx.save()
        rrect(ctx, 2, 2, w - 4, h - 4, 5)
        ctx.clip()
        for x in range(-10, w + 10, 16):
            poly(ctx, [(x, h), (x + 8, h), (x + 16, h * 0.55), (x + 8, h * 0.55)])
            fill(ctx, hexc("#ffcf3a"))
        ctx.rectangle(0, h * 0.55 - 1.5, w, 1.5)
        fill(ctx, OUTLINE)
        ctx.restore()
        rrect(ctx, 2, 2, w - 4, h - 4, 5)
        stroke(ctx, OUTLINE, 2.6)
        for x in (10, w - 10):
            circle(ctx, x, h * 0.3, 2.2)
            fill(ctx, hexc("#e8ecf1"))
    elif kind == "wood":
        rrect(ctx, 2, 2, w - 4, h - 4, 5)
        fill_lit(ctx, hexc("#c98545"), lw=2.6)
        for x in range(w // 3, w - 4, w // 3):
            ctx.new_path(); ctx.move_to(x, 4); ctx.line_to(x, h - 4)
            stroke(ctx, darken(hexc("#c98545"), 0.35), 1.8)
        for x in (9, w - 9):
            circle(ctx, x, h / 2, 2.2)
            fill(ctx, OUTLINE)
    else:  # stone
        rrect(ctx, 2, 2, w - 4, h - 4, 6)
        fill_lit(ctx, hexc("#b0a79a"), lw=2.6)
        ctx.rectangle(3, 3, w - 6, 7)
        fill(ctx, hexc("#6cc26c"))
        ctx.new_path(); ctx.move_to(3, 10); ctx.line_to(w - 3, 10)
        stroke(ctx, OUTLINE, 1.6)
        for x in range(20, w - 10, 34):
            circle(ctx, x, h * 0.65, 2.5)
            fill(ctx, darken(hexc("#b0a79a"), 0.2))
    highlight(ctx, 18, 6, 12, 2, 0.5, angle=0)


# ---------------------------------------------------------------- bricks
def brick(ctx, w, h, kind):
    def block(color, r=5):
        rrect(ctx, 1.5, 1.5, w - 3, h - 3, r)
        fill_lit(ctx, color, lw=2.8)

    if kind in ("brick", "brickGrey", "brickBlue", "brickCrack", "brickFall"):
        color = {"brick": hexc("#e0643a"), "brickGrey": hexc("#9aa4b1"), "brickBlue": hexc("#4f8fe0"),
                 "brickCrack": hexc("#d9884a"), "brickFall": hexc("#c7a04a")}[kind]
        block(color, 4)
        mortar = darken(color, 0.45)
        ctx.save()
        rrect(ctx, 1.5, 1.5, w - 3, h - 3, 4)
        ctx.clip()
        rows = 4
        rh = (h - 3) / rows
        for r in range(1, rows):
            ctx.new_path(); ctx.move_to(0, 1.5 + r * rh); ctx.line_to(w, 1.5 + r * rh)
            stroke(ctx, mortar, 2)
        for r in range(rows):
            off = 0 if r % 2 == 0 else w / 4
            for x in (w / 2 - off, w - off, w * 1.5 - off):
                if 2 < x < w - 2:
                    ctx.new_path(); ctx.move_to(x, 1.5 + r * rh); ctx.line_to(x, 1.5 + (r + 1) * rh)
                    stroke(ctx, mortar, 2)
        ctx.restore()
        highlight(ctx, 12, 7, 8, 3, 0.55)
        if kind == "brickCrack":
            ctx.new_path()
            for i, (x, y) in enumerate([(w * 0.55, 2), (w * 0.45, h * 0.3), (w * 0.62, h * 0.5),
                                        (w * 0.4, h * 0.75), (w * 0.5, h - 2)]):
                (ctx.move_to if i == 0 else ctx.line_to)(x, y)
            stroke(ctx, OUTLINE, 2.6)
            ctx.new_path(); ctx.move_to(w * 0.62, h * 0.5); ctx.line_to(w * 0.85, h * 0.62)
            stroke(ctx, OUTLINE, 2)
        if kind == "brickFall":
            for y in (h * 0.28, h * 0.58):
                poly(ctx, [(w / 2 - 9, y), (w / 2 + 9, y), (w / 2, y + 11)])
                fill_lit(ctx, (1, 1, 1, 0.95), lw=2, light=0)
        rrect(ctx, 1.5, 1.5, w - 3, h - 3, 4)
        stroke(ctx, OUTLINE, 2.8)
    elif kind == "boxCoin":
        block(hexc("#ffbf2e"))
        rrect(ctx, 5, 5, w - 10, h - 10, 3)
        stroke(ctx, darken(hexc("#ffbf2e"), 0.25), 2)
        circle(ctx, w / 2, h / 2, 11)
        fill_lit(ctx, hexc("#fff1a8"), lw=2.2)
        text(ctx, "$", w / 2, h / 2 + 0.5, 15, color=GOLD_D, outline=None)
        for x, y in ((6, 6), (w - 6, 6), (6, h - 6), (w - 6, h - 6)):
            circle(ctx, x, y, 1.8)
            fill(ctx, darken(hexc("#ffbf2e"), 0.45))
        highlight(ctx, 12, 8, 7, 3, 0.6)
    elif kind == "boxItem":
        block(hexc("#b46ae8"))
        rrect(ctx, 5, 5, w - 10, h - 10, 3)
        stroke(ctx, darken(hexc("#b46ae8"), 0.25), 2)
        text(ctx, "?", w / 2, h / 2, 30, color=(1, 1, 1, 1), lw=4)
        highlight(ctx, 12, 8, 7, 3, 0.6)
    elif kind == "crate":
        block(hexc("#c98545"), 3)
        rrect(ctx, 6, 6, w - 12, h - 12, 2)
        stroke(ctx, darken(hexc("#c98545"), 0.35), 2.4)
        ctx.new_path(); ctx.move_to(8, 8); ctx.line_to(w - 8, h - 8)
        ctx.move_to(w - 8, 8); ctx.line_to(8, h - 8)
        stroke(ctx, darken(hexc("#c98545"), 0.35), 3)
        highlight(ctx, 12, 6, 7, 2.5, 0.5)
    elif kind == "brickIce":
        block(hexc("#a8e6ff"))
        ctx.new_path(); ctx.move_to(8, h - 10); ctx.line_to(20, 10)
        ctx.move_to(18, h - 8); ctx.line_to(30, 14)
        stroke(ctx, (1, 1, 1, 0.8), 2.4)
        highlight(ctx, 12, 8, 8, 3, 0.8)
    elif kind == "rock":
        block(hexc("#8b8f98"), 6)
        for x, y, r in ((14, 16, 4), (32, 30, 5), (20, 36, 3), (36, 12, 3)):
            circle(ctx, x, y, r)
            fill(ctx, darken(hexc("#8b8f98"), 0.22))
        highlight(ctx, 13, 8, 8, 3, 0.45)


# ---------------------------------------------------------------- decorations
GREEN = hexc("#56c25a")


def deco(ctx, w, h, kind):
    if kind in ("bush", "bushSmall"):
        n = 4 if kind == "bush" else 3
        r = w / n * 0.52
        ctx.new_path()
        for i in range(n):
            x = w * (i + 0.5) / n
            high = (i in (1, 2)) if n == 4 else (i == 1)
            y = (r + 2) if high else (h - r - 4) * 0.55 + (r + 2) * 0.45
            circle(ctx, x, y, r)
        rrect(ctx, 2, h * 0.45, w - 4, h * 0.55 - 2, r * 0.8)
        fill_union(ctx, GREEN, lw=1.3)
        for i in range(n):
            highlight(ctx, w * (i + 0.38) / n, h * 0.3, r * 0.32, r * 0.16, 0.45)
    elif kind == "grass":
        for i in range(7):
            x = 3 + i * (w - 6) / 6
            tip = 3 + (i * 7) % 9
            poly(ctx, [(x - 3.5, h - 1), (x + (i % 3 - 1) * 3, tip), (x + 3.5, h - 1)])
            fill_lit(ctx, GREEN, lw=1.8)
    elif kind in ("flowerRed", "flowerBlue"):
        petal = hexc("#ff5a7a") if kind == "flowerRed" else hexc("#5a8bff")
        ctx.new_path(); ctx.move_to(w / 2, h - 1); ctx.line_to(w / 2, 14)
        stroke(ctx, OUTLINE, 4.5)
        ctx.new_path(); ctx.move_to(w / 2, h - 1); ctx.line_to(w / 2, 14)
        stroke(ctx, GREEN, 2.2)
        ellipse(ctx, w / 2 + 5, h - 12, 5, 2.5)
        fill_lit(ctx, GREEN, lw=1.6)
        for k in range(5):
            a = k * 2 * math.pi / 5 - math.pi / 2
            circle(ctx, w / 2 + 6 * math.cos(a), 12 + 6 * math.sin(a), 4.8)
            fill_lit(ctx, petal, lw=1.8)
        circle(ctx, w / 2, 12, 3.6)
        fill_lit(ctx, GOLD, lw=1.6)
    elif kind == "mushroom":
        rrect(ctx, w / 2 - 6, h * 0.45, 12, h * 0.55 - 2, 4)
        fill_lit(ctx, hexc("#fff1de"), lw=2.2)
        ctx.new_path()
        ctx.move_to(2, h * 0.52)
        ctx.curve_to(2, 0, w - 2, 0, w - 2, h * 0.52)
        ctx.close_path()
        fill_lit(ctx, hexc("#ef4b4b"), lw=2.4)
        for x, y, r in ((w * 0.3, h * 0.25, 3.5), (w * 0.62, h * 0.18, 3), (w * 0.72, h * 0.38, 2.5)):
            circle(ctx, x, y, r)
            fill(ctx, (1, 1, 1, 1))
    elif kind == "stoneSmall":
        ctx.new_path()
        ctx.move_to(2, h - 2)
        ctx.curve_to(2, 6, 14, 2, w * 0.55, 3)
        ctx.curve_to(w - 4, 4, w - 1, h * 0.6, w - 2, h - 2)
        ctx.close_path()
        fill_lit(ctx, hexc("#a4a9b4"), lw=2.4)
        highlight(ctx, 14, 9, 6, 2.5, 0.5)
    elif kind == "fence":
        wood = hexc("#d39a5a")
        for y in (h * 0.35, h * 0.65):
            rrect(ctx, 1.5, y - 3, w - 3, 7, 2)
            fill_lit(ctx, wood, lw=2)
        for x in range(4, w - 8, 22):
            poly(ctx, [(x, h - 1), (x, 8), (x + 6, 2), (x + 12, 8), (x + 12, h - 1)])
            fill_lit(ctx, wood, lw=2.2)
    elif kind == "signArrow":
        rrect(ctx, w / 2 - 4, 20, 8, h - 21, 2)
        fill_lit(ctx, hexc("#b8763e"), lw=2.2)
        poly(ctx, [(3, 6), (w - 14, 6), (w - 2, 17), (w - 14, 28), (3, 28)])
        fill_lit(ctx, hexc("#d9a066"), lw=2.4)
        poly(ctx, [(12, 14), (24, 14), (24, 10), (32, 17), (24, 24), (24, 20), (12, 20)])
        fill(ctx, OUTLINE)
    elif kind == "tree":
        rrect(ctx, w / 2 - 9, h * 0.55, 18, h * 0.45 - 2, 4)
        fill_lit(ctx, hexc("#9a6236"), lw=2.4)
        ctx.new_path()
        for x, y, r in ((w * 0.27, h * 0.42, w * 0.25), (w * 0.73, h * 0.42, w * 0.25),
                        (w * 0.5, h * 0.25, w * 0.32), (w * 0.5, h * 0.5, w * 0.25)):
            circle(ctx, x, y, r)
        fill_union(ctx, hexc("#4fb850"), lw=1.4)
        highlight(ctx, w * 0.38, h * 0.14, 10, 5, 0.45)
        for x, y in ((w * 0.35, h * 0.3), (w * 0.64, h * 0.36), (w * 0.5, h * 0.46)):
            circle(ctx, x, y, 4)
            fill_lit(ctx, hexc("#ff5a4e"), lw=1.6)
    elif kind == "pine":
        rrect(ctx, w / 2 - 7, h * 0.8, 14, h * 0.2 - 2, 3)
        fill_lit(ctx, hexc("#8a5a30"), lw=2.2)
        for k in range(3):
            top = 3 + k * h * 0.22
            bot = top + h * 0.38
            half = w * (0.30 + k * 0.09)
            poly(ctx, [(w / 2, top), (w / 2 + half, bot), (w / 2 - half, bot)])
            fill_lit(ctx, hexc("#2f9a5c"), lw=2.4)
    elif kind == "cactus":
        c = hexc("#5bb85a")
        rrect(ctx, w / 2 - 8, 4, 16, h - 6, 8)
        fill_lit(ctx, c, lw=2.4)
        for sx, y0 in ((-1, h * 0.45), (1, h * 0.32)):
            x = w / 2 + sx * 8
            ctx.new_path()
            ctx.move_to(x, y0 + 8)
            ctx.line_to(x + sx * 10, y0 + 8)
            ctx.line_to(x + sx * 10, y0 - 10)
            stroke(ctx, OUTLINE, 11)
            ctx.new_path()
            ctx.move_to(x, y0 + 8)
            ctx.line_to(x + sx * 10, y0 + 8)
            ctx.line_to(x + sx * 10, y0 - 10)
            stroke(ctx, c, 6.5)
        rrect(ctx, w / 2 - 8, 4, 16, h - 6, 8)
        fill_lit(ctx, c, lw=2.4)
        circle(ctx, w / 2 + 3, 8, 4)
        fill_lit(ctx, hexc("#ff77a8"), lw=1.6)
    elif kind == "cloud":
        ctx.new_path()
        for x, y, r in ((w * 0.25, h * 0.62, h * 0.32), (w * 0.48, h * 0.42, h * 0.40),
                        (w * 0.72, h * 0.58, h * 0.34)):
            circle(ctx, x, y, r)
        ctx.rectangle(w * 0.22, h * 0.55, w * 0.54, h * 0.38)
        fill_union(ctx, (1, 1, 1, 1), lw=1.3, light=0, dark=0.1)
        highlight(ctx, w * 0.4, h * 0.3, 12, 5, 0.6)
    elif kind == "crystal":
        c = hexc("#c77dff")
        for dx, hh, ww in ((-8, 0.55, 8), (8, 0.6, 8), (0, 0.95, 10)):
            cx = w / 2 + dx
            poly(ctx, [(cx, h * (1 - hh)), (cx + ww, h * (1 - hh) + 8), (cx + ww * 0.7, h - 2),
                       (cx - ww * 0.7, h - 2), (cx - ww, h * (1 - hh) + 8)])
            fill_lit(ctx, c, lw=2.2, light=0.5)
        sparkle(ctx, w / 2 - 3, h * 0.25, 5)


DECORATIONS = {
    "bush": (96, 50), "bushSmall": (60, 36), "grass": (48, 22), "flowerRed": (26, 42),
    "flowerBlue": (26, 42), "mushroom": (38, 40), "stoneSmall": (46, 28), "fence": (96, 46),
    "signArrow": (50, 62), "tree": (124, 184), "pine": (86, 164), "cactus": (52, 86),
    "cloud": (130, 66), "crystal": (36, 54),
}

BRICKS = ["brick", "brickGrey", "brickBlue", "brickCrack", "brickFall", "boxCoin", "boxItem",
          "crate", "brickIce"]
BRICK_SIZE = (48, 48)
