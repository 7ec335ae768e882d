"""Menu, head-up display and dialog pictures."""
import math
import cairo
from .draw import (OUTLINE, hexc, fill_lit, fill, stroke, circle, ellipse, poly, rrect, star_path,
                   highlight, lighten, darken, rgba, text, fit_text, sparkle, mix, fill_union)
from .characters import draw_ghost
from . import items

BLUE = hexc("#3aa7ff")
GREEN = hexc("#4cc94c")
ORANGE = hexc("#ff9a2e")
RED = hexc("#ff5a4e")
PURPLE = hexc("#9a6bff")
CREAM = hexc("#fff4d6")
WOOD = hexc("#b8763e")


def pressed_look(color):
    return darken(color, 0.18)


def round_button(ctx, w, h, color, pressed=False):
    """A round candy button; the pressed look is darker and sits 2 px lower."""
    dy = 2 if pressed else 0
    r = min(w, h) / 2 - 2
    cx, cy = w / 2, h / 2 - (0 if pressed else 1)
    if not pressed:
        circle(ctx, cx, cy + 3, r)
        fill(ctx, darken(color, 0.45))
    circle(ctx, cx, cy + dy, r)
    fill_lit(ctx, pressed_look(color) if pressed else color, lw=2.8, light=0.45)
    highlight(ctx, cx - r * 0.38, cy + dy - r * 0.45, r * 0.36, r * 0.18, 0.7)
    return cx, cy + dy, r


def pill_button(ctx, w, h, color, label, pressed=False, icon=None):
    dy = 2 if pressed else 0
    if not pressed:
        rrect(ctx, 2, 6, w - 4, h - 8, (h - 8) / 2)
        fill(ctx, darken(color, 0.45))
    rrect(ctx, 2, 2 + dy, w - 4, h - 8, (h - 8) / 2)
    fill_lit(ctx, pressed_look(color) if pressed else color, lw=2.8, light=0.45)
    highlight(ctx, w * 0.3, 12 + dy, w * 0.2, 4, 0.55, angle=0)
    cy = (h - 8) / 2 + 2 + dy
    if icon:
        icon(ctx, 34, cy, 15)
        fit_text(ctx, label, w / 2 + 16, cy, 26, w - 80, color=(1, 1, 1, 1), lw=4.5)
    else:
        fit_text(ctx, label, w / 2, cy, 26, w - 30, color=(1, 1, 1, 1), lw=4.5)


# ---------------------------------------------------------------- icons (centred at x, y, size s)
WHITE = (1, 1, 1, 1)


def icon_home(ctx, x, y, s):
    poly(ctx, [(x - s, y - 0.05 * s), (x, y - s), (x + s, y - 0.05 * s), (x + 0.7 * s, y - 0.05 * s),
               (x + 0.7 * s, y + 0.8 * s), (x - 0.7 * s, y + 0.8 * s), (x - 0.7 * s, y - 0.05 * s)])
    fill_lit(ctx, WHITE, lw=2.4, light=0)
    rrect(ctx, x - 0.22 * s, y + 0.25 * s, 0.44 * s, 0.55 * s, 2)
    fill(ctx, OUTLINE)


def icon_more(ctx, x, y, s):
    for dx in (-0.5, 0.5):
        for dy in (-0.5, 0.5):
            rrect(ctx, x + dx * s - 0.36 * s, y + dy * s - 0.36 * s, 0.72 * s, 0.72 * s, 3)
            fill_lit(ctx, WHITE, lw=2.2, light=0)


def icon_star(ctx, x, y, s):
    star_path(ctx, x, y + 0.08 * s, s, s * 0.45)
    fill_lit(ctx, hexc("#ffe14a"), lw=2.4, light=0.4)


def icon_replay(ctx, x, y, s):
    ctx.new_path()
    ctx.arc(x, y, s * 0.7, math.radians(-60), math.radians(220))
    stroke(ctx, OUTLINE, s * 0.5)
    ctx.new_path()
    ctx.arc(x, y, s * 0.7, math.radians(-60), math.radians(220))
    stroke(ctx, WHITE, s * 0.26)
    a = math.radians(-60)
    tx, ty = x + s * 0.7 * math.cos(a), y + s * 0.7 * math.sin(a)
    poly(ctx, [(tx - 0.45 * s, ty - 0.45 * s), (tx + 0.5 * s, ty - 0.25 * s), (tx + 0.05 * s, ty + 0.5 * s)])
    fill_lit(ctx, WHITE, lw=2.2, light=0)


def icon_play(ctx, x, y, s):
    poly(ctx, [(x - 0.6 * s, y - 0.85 * s), (x + 0.85 * s, y), (x - 0.6 * s, y + 0.85 * s)])
    fill_lit(ctx, WHITE, lw=2.6, light=0)


def icon_next(ctx, x, y, s):
    poly(ctx, [(x - 0.9 * s, y - 0.75 * s), (x + 0.1 * s, y), (x - 0.9 * s, y + 0.75 * s)])
    fill_lit(ctx, WHITE, lw=2.4, light=0)
    poly(ctx, [(x - 0.1 * s, y - 0.75 * s), (x + 0.9 * s, y), (x - 0.1 * s, y + 0.75 * s)])
    fill_lit(ctx, WHITE, lw=2.4, light=0)


def icon_menu(ctx, x, y, s):
    for dy in (-0.55, 0, 0.55):
        rrect(ctx, x - 0.8 * s, y + dy * s - 0.17 * s, 1.6 * s, 0.34 * s, 0.17 * s)
        fill_lit(ctx, WHITE, lw=2, light=0)


def icon_exit(ctx, x, y, s):
    ctx.new_path()
    ctx.arc(x, y + 0.1 * s, 0.72 * s, math.radians(-50), math.radians(230))
    stroke(ctx, OUTLINE, s * 0.48)
    ctx.new_path()
    ctx.arc(x, y + 0.1 * s, 0.72 * s, math.radians(-50), math.radians(230))
    stroke(ctx, WHITE, s * 0.24)
    ctx.new_path(); ctx.move_to(x, y - 0.95 * s); ctx.line_to(x, y + 0.05 * s)
    stroke(ctx, OUTLINE, s * 0.48)
    ctx.new_path(); ctx.move_to(x, y - 0.95 * s); ctx.line_to(x, y + 0.05 * s)
    stroke(ctx, WHITE, s * 0.24)


def icon_speaker(ctx, x, y, s, on=True):
    poly(ctx, [(x - 0.9 * s, y - 0.35 * s), (x - 0.45 * s, y - 0.35 * s), (x + 0.1 * s, y - 0.85 * s),
               (x + 0.1 * s, y + 0.85 * s), (x - 0.45 * s, y + 0.35 * s), (x - 0.9 * s, y + 0.35 * s)])
    fill_lit(ctx, WHITE, lw=2.2, light=0)
    if on:
        for r in (0.45, 0.85):
            ctx.new_path()
            ctx.arc(x + 0.15 * s, y, r * s, -0.9, 0.9)
            stroke(ctx, OUTLINE, 0.34 * s)
            ctx.new_path()
            ctx.arc(x + 0.15 * s, y, r * s, -0.9, 0.9)
            stroke(ctx, WHITE, 0.16 * s)
    else:
        for a, b in (((0.35, -0.4), (0.95, 0.4)), ((0.35, 0.4), (0.95, -0.4))):
            ctx.new_path(); ctx.move_to(x + a[0] * s, y + a[1] * s); ctx.line_to(x + b[0] * s, y + b[1] * s)
            stroke(ctx, OUTLINE, 0.36 * s)
        for a, b in (((0.35, -0.4), (0.95, 0.4)), ((0.35, 0.4), (0.95, -0.4))):
            ctx.new_path(); ctx.move_to(x + a[0] * s, y + a[1] * s); ctx.line_to(x + b[0] * s, y + b[1] * s)
            stroke(ctx, hexc("#ff5a4e"), 0.18 * s)


def icon_people(ctx, x, y, s):
    """Social page 1: two friends (a generic 'share with friends' sign)."""
    for dx, r, c in ((0.42, 0.9, hexc("#d6e6ff")), (-0.3, 1.0, WHITE)):
        circle(ctx, x + dx * s, y - 0.38 * s * r, 0.32 * s * r)
        fill_lit(ctx, c, lw=2, light=0)
        ctx.new_path()
        ctx.arc(x + dx * s, y + 0.75 * s, 0.62 * s * r, math.pi, 2 * math.pi)
        ctx.close_path()
        fill_lit(ctx, c, lw=2, light=0)


def icon_bird(ctx, x, y, s):
    """Social page 2: a little bird (generic)."""
    # tail
    poly(ctx, [(x - 0.55 * s, y + 0.1 * s), (x - 1.0 * s, y - 0.25 * s), (x - 0.85 * s, y + 0.35 * s)])
    fill_lit(ctx, WHITE, lw=2, light=0)
    # body
    ellipse(ctx, x - 0.05 * s, y + 0.12 * s, 0.62 * s, 0.5 * s)
    fill_lit(ctx, WHITE, lw=2.2, light=0)
    # head and beak
    poly(ctx, [(x + 0.75 * s, y - 0.42 * s), (x + 1.05 * s, y - 0.3 * s), (x + 0.72 * s, y - 0.18 * s)])
    fill_lit(ctx, hexc("#ffc629"), lw=1.6, light=0)
    circle(ctx, x + 0.48 * s, y - 0.35 * s, 0.32 * s)
    fill_lit(ctx, WHITE, lw=2.2, light=0)
    circle(ctx, x + 0.56 * s, y - 0.4 * s, 0.07 * s)
    fill(ctx, OUTLINE)
    # raised wing
    ctx.new_path()
    ctx.move_to(x - 0.35 * s, y + 0.05 * s)
    ctx.curve_to(x - 0.5 * s, y - 0.6 * s, x - 0.1 * s, y - 0.9 * s, x + 0.2 * s, y - 0.8 * s)
    ctx.curve_to(x + 0.15 * s, y - 0.4 * s, x + 0.1 * s, y - 0.05 * s, x - 0.35 * s, y + 0.05 * s)
    ctx.close_path()
    fill_lit(ctx, hexc("#d6f0ff"), lw=2, light=0)


def icon_lock(ctx, x, y, s):
    ctx.new_path()
    ctx.arc(x, y - 0.15 * s, 0.5 * s, math.pi, 2 * math.pi)
    ctx.line_to(x + 0.5 * s, y + 0.1 * s)
    ctx.move_to(x - 0.5 * s, y + 0.1 * s)
    ctx.line_to(x - 0.5 * s, y - 0.15 * s)
    stroke(ctx, OUTLINE, 0.4 * s)
    ctx.new_path()
    ctx.arc(x, y - 0.15 * s, 0.5 * s, math.pi, 2 * math.pi)
    ctx.line_to(x + 0.5 * s, y + 0.1 * s)
    ctx.move_to(x - 0.5 * s, y + 0.1 * s)
    ctx.line_to(x - 0.5 * s, y - 0.15 * s)
    stroke(ctx, hexc("#dfe4ea"), 0.2 * s)
    rrect(ctx, x - 0.8 * s, y, 1.6 * s, 1.1 * s, 0.2 * s)
    fill_lit(ctx, items.GOLD, lw=2.4)
    circle(ctx, x, y + 0.45 * s, 0.16 * s)
    fill(ctx, OUTLINE)
    ctx.rectangle(x - 0.06 * s, y + 0.45 * s, 0.12 * s, 0.35 * s)
    fill(ctx, OUTLINE)


def icon_clock(ctx, x, y, s):
    circle(ctx, x, y, s)
    fill_lit(ctx, WHITE, lw=2.6, light=0, dark=0.1)
    ctx.new_path(); ctx.move_to(x, y); ctx.line_to(x, y - 0.65 * s)
    ctx.move_to(x, y); ctx.line_to(x + 0.5 * s, y + 0.1 * s)
    stroke(ctx, OUTLINE, 2.6)


# ---------------------------------------------------------------- buttons
ROUND_BUTTONS = {
    # name: (size, colour, icon)
    "btnHome": (64, ORANGE, icon_home),
    "btnMore": (64, PURPLE, icon_more),
    "btnRate": (64, hexc("#ff6fa8"), icon_star),
    "btnNext": (64, GREEN, icon_next),
    "btnSoundOn": (54, BLUE, lambda c, x, y, s: icon_speaker(c, x, y, s, True)),
    "btnSoundOff": (54, hexc("#8d96a5"), lambda c, x, y, s: icon_speaker(c, x, y, s, False)),
    "btnFb": (54, hexc("#4a6fd8"), icon_people),
    "btnTw": (54, hexc("#34b7f1"), icon_bird),
}


def draw_round(ctx, w, h, color, icon, pressed):
    cx, cy, r = round_button(ctx, w, h, color, pressed)
    icon(ctx, cx, cy, r * 0.52)


def level_button(ctx, w, h, state):
    """63 x 72: the number (drawn by the game at (31.5, 50)) sits on the face;
    the three stars hang over the bottom edge."""
    color = {"on": hexc("#38b6ff"), "pressed": darken(hexc("#38b6ff"), 0.2), "lock": hexc("#9aa3b0")}[state]
    dy = 3 if state == "pressed" else 0
    # lip
    rrect(ctx, 2, 10, w - 4, h - 12, 12)
    fill(ctx, darken(color, 0.45))
    rrect(ctx, 2, 2 + dy, w - 4, h - 14, 12)
    fill_lit(ctx, color, lw=2.8, light=0.45)
    highlight(ctx, 18, 12 + dy, 11, 4, 0.6)
    if state == "lock":
        icon_lock(ctx, w / 2, (h - 14) / 2 - 4, 15)


def arrow_button(ctx, w, h, pressed):
    color = darken(ORANGE, 0.15) if pressed else ORANGE
    dy = 2 if pressed else 0
    pts = [(4, 10 + dy), (w - 3, h / 2 + dy), (4, h - 10 + dy)]
    ctx.new_path()
    ctx.move_to(*pts[0]); ctx.line_to(*pts[1]); ctx.line_to(*pts[2]); ctx.close_path()
    ctx.set_line_width(9)
    ctx.set_source_rgba(*OUTLINE)
    ctx.stroke_preserve()
    ctx.set_line_width(3)
    ctx.set_source(cairo_lit(ctx, color))
    ctx.fill_preserve()
    ctx.stroke()
    highlight(ctx, 12, h / 2 - 8 + dy, 6, 3, 0.6)


def cairo_lit(ctx, color):
    from .draw import lit_gradient
    return lit_gradient(ctx, color, 0.45)


def star_icon(ctx, w, h, lit):
    color = hexc("#ffd23f") if lit else hexc("#b9c0cc")
    star_path(ctx, w / 2, h / 2 + h * 0.04, w / 2 - 2.5, w * 0.22)
    fill_lit(ctx, color, lw=max(2.2, w / 24), light=0.5)
    if lit:
        highlight(ctx, w * 0.40, h * 0.36, w * 0.10, h * 0.06, 0.8)


def slice_dot(ctx, w, h, on):
    circle(ctx, w / 2, h / 2, w / 2 - 2)
    fill_lit(ctx, hexc("#ffd23f") if on else hexc("#ffffff", 0.55), lw=2.2, light=0.5)


def up_button(ctx, w, h):
    """The jump button; rotated by -90 and 90 it also marks walking left and right."""
    cx, cy, r = w / 2, h / 2, w / 2 - 3
    circle(ctx, cx, cy, r)
    fill_lit(ctx, hexc("#ffffff"), lw=3.2, light=0, dark=0.15)
    poly(ctx, [(cx, cy - r * 0.62), (cx + r * 0.58, cy + r * 0.05), (cx + r * 0.24, cy + r * 0.05),
               (cx + r * 0.24, cy + r * 0.55), (cx - r * 0.24, cy + r * 0.55), (cx - r * 0.24, cy + r * 0.05),
               (cx - r * 0.58, cy + r * 0.05)])
    fill_lit(ctx, BLUE, lw=3, light=0.4)


def pause_button(ctx, w, h):
    cx, cy, r = w / 2, h / 2, w / 2 - 3
    circle(ctx, cx, cy, r)
    fill_lit(ctx, hexc("#ffffff"), lw=3, light=0, dark=0.15)
    for dx in (-0.3, 0.3):
        rrect(ctx, cx + dx * r - 0.14 * r, cy - 0.45 * r, 0.28 * r, 0.9 * r, 2)
        fill_lit(ctx, BLUE, lw=2.4)


# ---------------------------------------------------------------- HUD
def hud_frame(ctx, w, h, kind):
    """Counter plaques: icon on the left, the game writes its number from x 50-55
    at y 40 (from the bottom), so the plaque is centred there."""
    rrect(ctx, 3, 6, w - 6, h - 12, 16)
    ctx.set_source_rgba(0.10, 0.12, 0.25, 0.55)
    ctx.fill_preserve()
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.set_line_width(3)
    ctx.stroke()
    cy = h - 40
    if kind == "life":
        draw_ghost(ctx, 9, cy - 21, 30, 42, phase=0.5, lw=2.2)
    elif kind == "gold":
        ctx.save()
        ctx.translate(8, cy - 17)
        items.coin(ctx, 34, 34, 0)
        ctx.restore()
    else:
        ctx.save()
        ctx.translate(25, cy)
        ctx.rotate(math.radians(35))
        ctx.translate(-15, -23)
        items.key(ctx, 30, 46)
        ctx.restore()


# ---------------------------------------------------------------- panels
def panel(ctx, w, h, title, color=hexc("#ffe9b8"), ribbon=hexc("#ff7a45"), ribbon_h=48, ribbon_y=8, tail_drop=14):
    """A wooden frame with a title ribbon from `ribbon_y` down; its tails reach
    `tail_drop` below the ribbon's bottom."""
    rrect(ctx, 4, 8, w - 8, h - 10, 26)
    fill(ctx, (0, 0, 0, 0.25))
    rrect(ctx, 4, 4, w - 8, h - 12, 26)
    fill_lit(ctx, WOOD, lw=3.2, light=0.3)
    rrect(ctx, 16, 16, w - 32, h - 36, 18)
    fill_lit(ctx, color, lw=2.6, light=0.5, dark=0.08)
    # ribbon with the title
    rw = min(w - 40, max(200, len(title) * 22 + 60))
    rx = (w - rw) / 2
    top, bottom = ribbon_y + 8, ribbon_y + ribbon_h + tail_drop
    for sx in (-1, 1):
        ex = rx - 14 if sx < 0 else rx + rw + 14
        bx = rx + 8 if sx < 0 else rx + rw - 8
        poly(ctx, [(bx, top), (ex, top), (ex + sx * -10 + (8 if sx < 0 else -8), top + ribbon_h / 2 + 4),
                   (ex, bottom), (bx, bottom)])
        fill_lit(ctx, darken(ribbon, 0.25), lw=2.6)
    rrect(ctx, rx, ribbon_y, rw, ribbon_h, 10)
    fill_lit(ctx, ribbon, lw=2.8, light=0.4)
    highlight(ctx, rx + 40, ribbon_y + 8, 26, 4, 0.5, angle=0)
    fit_text(ctx, title, w / 2, ribbon_y + ribbon_h / 2, 28, rw - 30, color=(1, 1, 1, 1), lw=5)


LEVEL_BANNER_BOTTOM = 54   # the "SELECT LEVEL" banner's lowest point, below the panel's top


def frame_level(ctx, w, h):
    # a slimmer banner than the dialogs': the first row of level buttons ends 62 below the top
    panel(ctx, w, h, "SELECT LEVEL", ribbon=hexc("#3aa7ff"), ribbon_h=42, ribbon_y=6, tail_drop=4)


def frame_completed(ctx, w, h):
    panel(ctx, w, h, "LEVEL COMPLETE!", ribbon=hexc("#4cc94c"))
    # rows for the time (game writes it at (229, 227)) and the coins (229, 170)
    for y_up, ic in ((227, "clock"), (170, "coin")):
        y = h - y_up
        rrect(ctx, 70, y - 24, w - 140, 48, 24)
        fill(ctx, (0.55, 0.35, 0.15, 0.18))
        if ic == "clock":
            icon_clock(ctx, 102, y, 16)
        else:
            ctx.save()
            ctx.translate(86, y - 16)
            items.coin(ctx, 32, 32, 0)
            ctx.restore()


def frame_pause(ctx, w, h):
    panel(ctx, w, h, "PAUSED", ribbon=hexc("#9a6bff"))


def title(ctx, w, h):
    ctx.save()
    ctx.translate(w / 2, h / 2)
    ctx.rotate(-0.04)
    ctx.translate(-w / 2, -h / 2)
    for s, y, size in (("NIMBO", h * 0.27, 52), ("LARK", h * 0.71, 56)):
        text(ctx, s, w / 2 + 2, y + 4, size, color=(0.05, 0.05, 0.15, 0.35), outline=(0.05, 0.05, 0.15, 0.35), lw=11)
        text(ctx, s, w / 2, y, size, color=hexc("#fff36b"), outline=OUTLINE, lw=9, grad_to=hexc("#ff9a2e"))
    ctx.restore()
    sparkle(ctx, w - 22, 18, 10)
    sparkle(ctx, 16, h - 24, 7)


def outghost(ctx, w, h):
    # the ghost on a little cloud, waving; it looks right, toward the level panel
    ctx.new_path()
    for x, y, r in ((w * 0.22, h - 34, 30), (w * 0.45, h - 42, 38), (w * 0.70, h - 36, 32), (w * 0.86, h - 28, 22)):
        circle(ctx, x, y, r)
    ctx.rectangle(w * 0.2, h - 40, w * 0.68, 36)
    fill_union(ctx, (1, 1, 1, 1), lw=1.6, light=0, dark=0.12)
    draw_ghost(ctx, w * 0.2, 6, w * 0.6, h * 0.78, phase=1.0, face_left=False, arm=0.9, lw=4)
    sparkle(ctx, w * 0.12, h * 0.2, 10, hexc("#fff36b"))
    sparkle(ctx, w * 0.9, h * 0.35, 8, hexc("#fff36b"))


def logo(ctx, w, h):
    ctx.new_path()
    for x, y, r in ((w * 0.18, h * 0.58, 62), (w * 0.36, h * 0.45, 84), (w * 0.6, h * 0.45, 88),
                    (w * 0.82, h * 0.58, 64)):
        circle(ctx, x, y, r)
    fill(ctx, hexc("#e3f6fb"))
    draw_ghost(ctx, 22, h * 0.2, 96, 134, phase=0.3, face_left=False, arm=0.8, lw=3.8)
    fit_text(ctx, "NIMBOLARK", w * 0.61, h * 0.44, 58, w * 0.62, color=hexc("#fff36b"), outline=OUTLINE,
             lw=9, grad_to=hexc("#ff9a2e"))
    fit_text(ctx, "a little ghost's big adventure", w * 0.61, h * 0.66, 19, w * 0.6,
             color=hexc("#3a7fd0"), outline=None)
    sparkle(ctx, w * 0.93, h * 0.22, 10, hexc("#ffd23f"))
    sparkle(ctx, w * 0.30, h * 0.18, 7, hexc("#ffd23f"))


def loading_frame(ctx, w, h, i):
    cx, cy = w / 2, h / 2
    for k in range(8):
        a = -math.pi / 2 + k * math.pi / 4
        age = (i - k) % 8
        r = 7.5 - age * 0.6
        col = mix(hexc("#ff9a2e"), hexc("#3aa7ff"), age / 7.0)
        circle(ctx, cx + 22 * math.cos(a), cy + 22 * math.sin(a), max(r, 3))
        fill_lit(ctx, col, lw=2, light=0.5)


# ---------------------------------------------------------------- focus glows and continue
FOCUS_MARGIN = 12  # a glow frame is the button's picture with this much room on every side
GLOW = hexc("#ffe45c")


def focus_glow(ctx, w, h, shape):
    """The ring drawn behind a button that has the keyboard focus: a navy-outlined golden ring
    a little outside the button's outline, in soft warm light. `shape(ctx, x, y, w, h)` traces
    the outline of a picture w x h placed at (x, y)."""
    m, g = FOCUS_MARGIN, 5  # the ring stands g outside the button
    x, y, bw, bh = m - g, m - g, w - 2 * m + 2 * g, h - 2 * m + 2 * g
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    for width, alpha in ((16, 0.16), (11, 0.3)):
        shape(ctx, x, y, bw, bh)
        stroke(ctx, GLOW[:3] + (alpha,), width)
    shape(ctx, x, y, bw, bh)
    stroke(ctx, OUTLINE, 7)
    shape(ctx, x, y, bw, bh)
    stroke(ctx, GLOW, 3.6)
    shape(ctx, x - 0.6, y - 0.6, bw + 1.2, bh + 1.2)
    stroke(ctx, (1, 1, 1, 0.6), 1.0)


def round_outline(ctx, x, y, w, h):
    circle(ctx, x + w / 2, y + h / 2 - 1, min(w, h) / 2 - 1)


def level_outline(ctx, x, y, w, h):
    rrect(ctx, x + 1, y + 1, w - 2, h - 3, 13)


def pill_outline(ctx, x, y, w, h):
    rrect(ctx, x + 1, y + 1, w - 2, h - 5, (h - 6) / 2)


def arrow_outline(ctx, x, y, w, h):
    poly(ctx, [(x - 1, y + 5), (x + w + 1, y + h / 2), (x - 1, y + h - 5)])


def icon_continue(ctx, x, y, s):
    """A heart with a play arrow on it: go on with a life."""
    ctx.new_path()
    ctx.move_to(x, y + 0.95 * s)
    ctx.curve_to(x - 1.25 * s, y + 0.05 * s, x - 0.85 * s, y - 1.05 * s, x, y - 0.45 * s)
    ctx.curve_to(x + 0.85 * s, y - 1.05 * s, x + 1.25 * s, y + 0.05 * s, x, y + 0.95 * s)
    ctx.close_path()
    fill_lit(ctx, WHITE, lw=2.4, light=0)
    poly(ctx, [(x - 0.22 * s, y - 0.3 * s), (x + 0.38 * s, y + 0.05 * s), (x - 0.22 * s, y + 0.4 * s)])
    fill(ctx, RED)
