"""Animation frames of the effects sheet."""
import math
import random
from .draw import (OUTLINE, hexc, fill_lit, fill, stroke, circle, ellipse, poly, rrect, star_path,
                   highlight, lighten, darken, rgba, sparkle, mix, fill_union, sparkle_outlined)
from .characters import draw_ghost


def twinkle(ctx, w, h, i, n=20):
    """Golden sparkles burst out from the centre, turn and fade."""
    t = (i + 0.5) / n
    cx, cy = w / 2, h / 2
    rnd = random.Random(7)
    fade = 1.0 if t < 0.6 else 1 - (t - 0.6) / 0.45
    for k in range(6):
        a = k * math.pi / 3 + t * 1.5
        d = 5 + t * (w / 2 - 13)
        size = (6 + rnd.random() * 3) * math.sin(math.pi * min(1.0, t * 1.05 + 0.05))
        if size > 0.6:
            sparkle_outlined(ctx, cx + d * math.cos(a), cy + d * math.sin(a), size,
                             hexc("#fff36b") if k % 2 else (1, 1, 1, 1), alpha=fade)
    big = 16 * math.sin(math.pi * min(1.0, t * 1.3))
    if big > 0.8:
        ctx.save()
        ctx.translate(cx, cy)
        ctx.rotate(t * 2)
        sparkle_outlined(ctx, 0, 0, big, hexc("#fffbd0"), lw=1.8, alpha=fade)
        ctx.restore()


def explosion(ctx, w, h, i, n=5):
    """Brick breaking: a white flash, then brick chunks flying apart."""
    t = (i + 0.5) / n
    cx, cy = w / 2, h / 2
    if i < 3:
        r = 10 + t * 28
        circle(ctx, cx, cy, r)
        fill(ctx, (1, 0.97, 0.8, 0.9 - t * 0.8))
        star_path(ctx, cx, cy, r * 0.95, r * 0.55, 8)
        fill(ctx, (1, 0.75, 0.25, 0.85 - t * 0.7))
    rnd = random.Random(11)
    for k in range(8):
        a = k * math.pi / 4 + rnd.random() * 0.5
        d = 6 + t * (w / 2 - 12)
        x, y = cx + d * math.cos(a), cy + d * math.sin(a) + t * t * 8
        ctx.save()
        ctx.translate(x, y)
        ctx.rotate(a + t * 4)
        s = 7 - t * 2.5
        rrect(ctx, -s, -s * 0.7, 2 * s, 1.4 * s, 1.5)
        ctx.restore()
        fill_lit(ctx, hexc("#e0643a") if k % 3 else hexc("#9aa4b1"), lw=1.8)
    for k in range(3):
        a = k * 2.1 + 0.4
        circle(ctx, cx + (8 + t * 20) * math.cos(a), cy + (8 + t * 20) * math.sin(a), 8 + t * 8)
        fill(ctx, (1, 1, 1, 0.5 * (1 - t)))


def smoke(ctx, w, h, i, n=10, color=hexc("#eef1f6")):
    t = (i + 0.5) / n
    cx, cy = w / 2, h / 2 + 4 - t * 8
    rnd = random.Random(5)
    ctx.new_path()
    for k in range(5):
        a = k * 2 * math.pi / 5 + 0.3
        d = 4 + t * w * 0.2
        r = w * (0.12 + t * 0.15) * (0.8 + rnd.random() * 0.4)
        circle(ctx, cx + d * math.cos(a), cy + d * math.sin(a) * 0.7, r)
    circle(ctx, cx, cy, w * (0.12 + t * 0.12))
    fill_union(ctx, color, outline=hexc("#7d8596"), lw=1.6, light=0.5, dark=0.2, alpha=1 - t * 0.85)


def land_puff(ctx, w, h, i, n=21):
    """The dust puff behind the running ghost: grows, drifts up and fades.  The game
    centres it 30 below the ghost's centre, 5 above its feet, so the puff stands on a
    line 5 below the picture's centre."""
    t = (i + 0.5) / n
    base = h / 2 + 5
    ctx.new_path()
    for k, (dx, rr) in enumerate(((-0.3, 0.85), (0.0, 1.15), (0.3, 0.8))):
        r = (5 + t * 7) * rr
        x = w / 2 + dx * (12 + t * 22)
        y = base - r * 0.7 - t * 8 - (k == 1) * 3
        circle(ctx, x, y, r)
    fill_union(ctx, hexc("#f4ead8"), outline=hexc("#8a7560"), lw=1.6, light=0.45, dark=0.2,
               alpha=min(1.0, 1.25 * (1 - t)))


def ghost_burst(ctx, w, h, i, n=14):
    """The ghost's death: it flashes, goes dizzy and bursts into wisps and stars."""
    t = i / (n - 1)
    cx, cy = w / 2, h / 2
    if i < 8:
        s = 1.0 + 0.06 * math.sin(i * 1.7) - (i / 8.0) * 0.25
        gw, gh = 50 * s, 70 * s
        ctx.save()
        ctx.translate(cx, cy)
        ctx.rotate(0.12 * math.sin(i * 1.3))
        ctx.translate(-gw / 2, -gh / 2)
        draw_ghost(ctx, 0, 0, gw, gh, phase=i * 0.8, mood="dead",
                   color=mix(hexc("#f6f3ff"), hexc("#ff6b6b"), 0.35 if i % 2 else 0.0))
        ctx.restore()
        for k in range(3):
            a = i * 0.9 + k * 2.09
            sparkle_outlined(ctx, cx + 22 * math.cos(a), cy - 40 + 6 * math.sin(a), 6, hexc("#fff36b"))
    else:
        tt = (i - 8) / (n - 9)
        for k in range(8):
            a = k * math.pi / 4 + 0.2
            d = 10 + tt * 34
            x, y = cx + d * math.cos(a), cy + d * math.sin(a)
            circle(ctx, x, y, 8 - tt * 5)
            fill_union(ctx, (0.97, 0.96, 1, 1), lw=1.6, alpha=1 - tt * 0.8)
            sparkle_outlined(ctx, cx + (d + 8) * math.cos(a + 0.4), cy + (d + 8) * math.sin(a + 0.4),
                             6 * (1 - tt) + 1.5, hexc("#fff36b"), alpha=1 - tt * 0.7)
        circle(ctx, cx, cy, 16 * (1 - tt) + 2)
        fill(ctx, (1, 1, 1, 0.7 * (1 - tt)))


def fireball(ctx, w, h, i):
    """A shot: it flies to the right in the picture (the game turns it by r + 180)."""
    cy = h / 2
    flick = (0, 2, -2)[i % 3]
    ctx.new_path()
    ctx.move_to(w - 3, cy)
    ctx.curve_to(w - 3, cy - 9, w - 16, cy - 10, w - 22, cy - 7)
    ctx.curve_to(w - 30, cy - 6 + flick, 6, cy - 4 + flick, 1, cy + flick * 0.5)
    ctx.curve_to(6, cy + 4 - flick, w - 30, cy + 6 - flick, w - 22, cy + 7)
    ctx.curve_to(w - 16, cy + 10, w - 3, cy + 9, w - 3, cy)
    ctx.close_path()
    fill_lit(ctx, hexc("#ff6a1f"), lw=2.2, light=0.45)
    ellipse(ctx, w - 12, cy, 8, 5.5)
    fill(ctx, hexc("#ffd23f"))
    ellipse(ctx, w - 10, cy - 1, 4, 2.5)
    fill(ctx, (1, 1, 0.9, 1))
