"""The ghost and the seven monsters.  Every character faces LEFT: the game
mirrors a picture (flip X) when it walks right."""
import math
from .draw import (OUTLINE, hexc, fill_lit, fill, stroke, circle, ellipse, poly, rrect,
                   highlight, lighten, darken, rgba)

GHOST = hexc("#f6f3ff")
GHOST_SHADE = hexc("#c9c0f0")


def ghost_path(ctx, x, y, w, h, phase=0.0, tail=1.0):
    r = w / 2.0
    cx = x + r
    ctx.new_path()
    ctx.arc(cx, y + r, r, math.pi, 2 * math.pi)
    # right side (the back, since the ghost faces left) flows out into a tail
    bottom = y + h
    ctx.curve_to(x + w, y + h * 0.55, x + w + 1.5 * tail, y + h * 0.80, x + w - 1 + 2 * tail, bottom - 3)
    # wavy hem, right to left: three scallops
    n = 3
    seg = (w - 2 + 2 * tail) / n
    sx = x + w - 1 + 2 * tail
    for i in range(n):
        ex = sx - seg
        dip = 6.0 + 2.5 * math.sin(phase + i * 2.1)
        ctx.curve_to(sx - seg * 0.25, bottom - 3 - dip, ex + seg * 0.25, bottom - 3 - dip, ex, bottom - 3)
        sx = ex
    ctx.curve_to(x - 0.5, y + h * 0.7, x, y + h * 0.55, x, y + r)
    ctx.close_path()


def draw_ghost(ctx, x, y, w, h, phase=0.0, face_left=True, mood="happy", arm=0.0, lw=2.6,
               color=GHOST):
    """Ghost inside the box (x, y, w, h), facing left unless face_left is False."""
    ctx.save()
    if not face_left:
        ctx.translate(2 * x + w, 0)
        ctx.scale(-1, 1)
    s = w / 50.0
    # little arm at the front (left), behind the body outline
    ax, ay = x + 6 * s, y + h * 0.50
    ctx.save()
    ctx.translate(ax, ay)
    ctx.rotate(-0.5 - arm)
    ellipse(ctx, -5 * s, 0, 7 * s, 4.2 * s)
    fill_lit(ctx, color, lw=lw * 0.85)
    ctx.restore()
    ghost_path(ctx, x + 1.5 * s, y + 1.5 * s, w - 5 * s, h - 2.5 * s, phase)
    fill_lit(ctx, color, lw=lw, light=0.5, dark=0.18)
    # soft shade on the back
    ghost_path(ctx, x + 1.5 * s, y + 1.5 * s, w - 5 * s, h - 2.5 * s, phase)
    ctx.save()
    ctx.clip()
    ellipse(ctx, x + w * 0.98, y + h * 0.62, w * 0.32, h * 0.55)
    fill(ctx, (GHOST_SHADE[0], GHOST_SHADE[1], GHOST_SHADE[2], 0.45))
    ctx.restore()
    highlight(ctx, x + w * 0.32, y + h * 0.16, w * 0.16, h * 0.07, alpha=0.9, angle=-0.6)
    # face, looking left
    ey = y + h * 0.36
    for ex, er in ((x + w * 0.21, 1.0), (x + w * 0.46, 0.92)):
        if mood == "dead":
            ctx.set_source_rgba(*OUTLINE)
            ctx.set_line_width(2.2 * s)
            d = 3.6 * s * er
            ctx.move_to(ex - d, ey - d); ctx.line_to(ex + d, ey + d)
            ctx.move_to(ex + d, ey - d); ctx.line_to(ex - d, ey + d)
            ctx.stroke()
            continue
        ellipse(ctx, ex, ey, 4.6 * s * er, 6.2 * s * er)
        fill(ctx, OUTLINE)
        circle(ctx, ex - 1.6 * s, ey - 2.4 * s, 1.7 * s * er)
        fill(ctx, (1, 1, 1, 1))
    # cheeks
    for cx in (x + w * 0.10, x + w * 0.57):
        ellipse(ctx, cx, ey + 8 * s, 3.6 * s, 2.2 * s)
        fill(ctx, hexc("#ff8fb0", 0.75))
    # mouth
    mx, my = x + w * 0.33, ey + 9 * s
    if mood == "dead":
        ellipse(ctx, mx, my + 1 * s, 3.2 * s, 2.4 * s)
        fill(ctx, OUTLINE)
    else:
        ctx.new_path()
        ctx.arc(mx, my - 1 * s, 3.4 * s, 0.15 * math.pi, 0.85 * math.pi)
        stroke(ctx, OUTLINE, 1.8 * s)
    ctx.restore()


# ---------------------------------------------------------------- monsters
def eye(ctx, x, y, r, look=-1.0, lid=0.0, dead=False):
    if dead:
        ctx.set_source_rgba(*OUTLINE)
        ctx.set_line_width(max(1.6, r * 0.45))
        d = r * 0.75
        ctx.move_to(x - d, y - d); ctx.line_to(x + d, y + d)
        ctx.move_to(x + d, y - d); ctx.line_to(x - d, y + d)
        ctx.stroke()
        return
    circle(ctx, x, y, r)
    fill_lit(ctx, (1, 1, 1, 1), lw=1.6, light=0.0, dark=0.1)
    circle(ctx, x + look * r * 0.38, y + r * 0.08, r * 0.52)
    fill(ctx, OUTLINE)
    circle(ctx, x + look * r * 0.38 - r * 0.18, y - r * 0.18, r * 0.17)
    fill(ctx, (1, 1, 1, 1))
    if lid > 0:
        ctx.save()
        circle(ctx, x, y, r)
        ctx.clip()
        ctx.rectangle(x - r, y - r, 2 * r, 2 * r * lid)
        fill(ctx, (0.55, 0.5, 0.6, 1))
        ctx.restore()
        circle(ctx, x, y, r)
        stroke(ctx, OUTLINE, 1.6)


def upside(ctx, w, h):
    """Death pictures are the creature turned upside down (falling off screen)."""
    ctx.translate(0, h)
    ctx.scale(1, -1)


def bat(ctx, w, h, frame, dead=False):
    body = hexc("#7b5cc4")
    wing = hexc("#5a3f9e")
    cx, cy = w * 0.5, h * 0.5
    up = frame == 1
    for side in (-1, 1):
        ctx.save()
        ctx.translate(cx, cy)
        ctx.scale(side, 1)
        if up:
            pts = [(4, -2), (12, -15), (20, -12), (25, -17), (27, -6), (22, -4), (16, 2), (10, 0)]
        else:
            pts = [(4, -2), (13, 2), (20, 0), (27, 5), (26, 13), (20, 9), (14, 13), (9, 6)]
        ctx.new_path()
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)
        ctx.close_path()
        fill_lit(ctx, wing, lw=2.2)
        ctx.restore()
    ellipse(ctx, cx, cy + 1, 11, 10)
    fill_lit(ctx, body, lw=2.4)
    # ears
    for ex in (-6, 5):
        poly(ctx, [(cx + ex - 3, cy - 7), (cx + ex, cy - 15), (cx + ex + 3, cy - 7)])
        fill_lit(ctx, body, lw=2)
    highlight(ctx, cx - 4, cy - 4, 4, 2.5, 0.6)
    eye(ctx, cx - 5, cy - 1, 3.6, dead=dead)
    eye(ctx, cx + 3, cy - 1, 3.2, dead=dead)
    # fangs
    poly(ctx, [(cx - 4, cy + 5), (cx - 2.5, cy + 9), (cx - 1, cy + 5)])
    fill(ctx, (1, 1, 1, 1))


def snail(ctx, w, h, frame, dead=False, shell_only=False):
    shell = hexc("#f0913a")
    skin = hexc("#a6d96a")
    stretch = 2 if frame == 1 else 0
    base = h - 3
    if not shell_only:
        # foot and head on the left (facing left)
        ctx.new_path()
        ctx.move_to(w - 6, base)
        ctx.line_to(8 - stretch, base)
        ctx.curve_to(2 - stretch, base, 2 - stretch, base - 12, 6 - stretch, base - 16)
        ctx.curve_to(9 - stretch, base - 20, 15 - stretch, base - 19, 16 - stretch, base - 12)
        ctx.line_to(w - 8, base - 6)
        ctx.curve_to(w - 3, base - 6, w - 2, base, w - 6, base)
        ctx.close_path()
        fill_lit(ctx, skin, lw=2.4)
        # eye stalks
        for sx, ln in ((7 - stretch, 11), (13 - stretch, 9)):
            ctx.new_path()
            ctx.move_to(sx + 1, base - 16)
            ctx.line_to(sx - 1, base - 16 - ln)
            stroke(ctx, OUTLINE, 4.4)
            ctx.new_path()
            ctx.move_to(sx + 1, base - 16)
            ctx.line_to(sx - 1, base - 16 - ln)
            stroke(ctx, skin, 2.2)
            eye(ctx, sx - 1, base - 17 - ln, 3.2, dead=dead)
        ctx.new_path()
        ctx.arc(7 - stretch, base - 8, 2.6, 0.1 * math.pi, 0.9 * math.pi)
        stroke(ctx, OUTLINE, 1.6)
        scx, scy, sr = w * 0.60, base - 14, 13
    else:
        scx, scy, sr = w * 0.5, h * 0.52, min(w, h) * 0.44
    circle(ctx, scx, scy, sr)
    fill_lit(ctx, shell, lw=2.6)
    ctx.new_path()
    for i in range(60):
        a = i * 0.22
        rr = sr * 0.85 * (1 - i / 66.0)
        px, py = scx + rr * math.cos(a + 2.4), scy + rr * math.sin(a + 2.4)
        (ctx.move_to if i == 0 else ctx.line_to)(px, py)
    stroke(ctx, darken(shell, 0.35), 2.2)
    highlight(ctx, scx - sr * 0.4, scy - sr * 0.45, sr * 0.3, sr * 0.18, 0.7)


def fly(ctx, w, h, frame, dead=False):
    body = hexc("#4e5a6e")
    cx, cy = w * 0.5, h * 0.58
    for i, (wx, wy) in enumerate(((cx + 2, cy - 7), (cx + 9, cy - 6))):
        ctx.save()
        ctx.translate(wx, wy)
        ctx.rotate((0.5 if frame == 0 else -0.4) + i * 0.35)
        ellipse(ctx, 0, -3, 5.5, 8.5)
        ctx.restore()
        fill_lit(ctx, hexc("#d8f1ff", 0.8), lw=1.8)
    ellipse(ctx, cx + 2, cy, 16, 10)
    fill_lit(ctx, body, lw=2.4)
    for i in range(3):
        ctx.new_path()
        ctx.move_to(cx + 4 + i * 5, cy - 9)
        ctx.line_to(cx + 4 + i * 5, cy + 9)
        stroke(ctx, hexc("#8fd14f"), 2.2)
    ellipse(ctx, cx + 2, cy, 16, 10)
    stroke(ctx, OUTLINE, 2.4)
    highlight(ctx, cx - 4, cy - 5, 5, 2.5, 0.6)
    eye(ctx, cx - 9, cy - 3, 5.5, dead=dead)
    eye(ctx, cx - 1, cy - 4, 4.5, dead=dead)
    for lx in (cx - 6, cx, cx + 6):
        ctx.new_path()
        ctx.move_to(lx, cy + 9)
        ctx.line_to(lx - 2 - frame * 2, cy + 14)
        stroke(ctx, OUTLINE, 1.8)


def bee(ctx, w, h, frame, dead=False):
    yellow = hexc("#ffd23f")
    cx, cy = w * 0.5 + 2, h * 0.6
    for i, (wx, wy) in enumerate(((cx + 1, cy - 8), (cx + 8, cy - 7))):
        ctx.save()
        ctx.translate(wx, wy)
        ctx.rotate((-0.3 if frame == 0 else 0.45) + i * 0.4)
        ellipse(ctx, 0, -5, 5.5, 9)
        ctx.restore()
        fill_lit(ctx, hexc("#e6f7ff", 0.85), lw=1.8)
    # stinger at the back (right)
    poly(ctx, [(cx + 14, cy - 3), (cx + 22, cy + 1), (cx + 14, cy + 4)])
    fill_lit(ctx, OUTLINE, lw=1.5)
    ellipse(ctx, cx, cy, 15, 11)
    fill_lit(ctx, yellow, lw=2.4)
    ctx.save()
    ellipse(ctx, cx, cy, 15, 11)
    ctx.clip()
    for sx in (cx - 1, cx + 8):
        ctx.rectangle(sx, cy - 12, 4.5, 24)
        fill(ctx, OUTLINE)
    ctx.restore()
    ellipse(ctx, cx, cy, 15, 11)
    stroke(ctx, OUTLINE, 2.4)
    highlight(ctx, cx - 7, cy - 5, 5, 2.5, 0.7)
    eye(ctx, cx - 8, cy - 2, 4.2, dead=dead)
    # antenna
    ctx.new_path()
    ctx.move_to(cx - 9, cy - 9)
    ctx.curve_to(cx - 11, cy - 15, cx - 15, cy - 16, cx - 16, cy - 14)
    stroke(ctx, OUTLINE, 1.8)
    circle(ctx, cx - 16, cy - 14, 1.8)
    fill(ctx, OUTLINE)


def barnacle(ctx, w, h, frame, dead=False):
    """A snapping plant that hides behind the terrain (cannot be stomped); its
    mouth opens to the left."""
    green = hexc("#3fae5a")
    red = hexc("#e94b5a")
    cx = w * 0.55
    # stalk and leaves
    rrect(ctx, cx - 5, h * 0.55, 10, h * 0.45 - 1, 4)
    fill_lit(ctx, green, lw=2.2)
    for sgn in (-1, 1):
        ctx.save()
        ctx.translate(cx + sgn * 9, h * 0.80)
        ctx.rotate(sgn * 0.6)
        ellipse(ctx, 0, 0, 10, 4.5)
        ctx.restore()
        fill_lit(ctx, green, lw=2)
    hy = h * 0.36
    r = min(w * 0.44, h * 0.34)
    gape = 0.42 if frame == 0 else 0.12          # half-angle of the open mouth
    a0 = math.pi - gape
    a1 = math.pi + gape
    ctx.new_path()
    ctx.move_to(cx - r * 0.15, hy)
    ctx.arc(cx, hy, r, a1, a0 + 2 * math.pi)
    ctx.close_path()
    fill_lit(ctx, red, lw=2.6)
    # inside of the mouth
    ctx.new_path()
    ctx.move_to(cx - r * 0.15, hy)
    ctx.line_to(cx + r * math.cos(a0), hy + r * math.sin(a0))
    ctx.line_to(cx + r * math.cos(a1), hy + r * math.sin(a1))
    ctx.close_path()
    fill(ctx, hexc("#5a1030", 0.0))
    # teeth along both lips
    for k in range(3):
        t = 0.3 + k * 0.25
        for sgn in (-1, 1):
            a = math.pi + sgn * gape
            bx = cx - r * 0.15 + (r * math.cos(a) + r * 0.15) * t
            by = hy + r * math.sin(a) * t
            poly(ctx, [(bx - 2.5, by), (bx, by - sgn * 5), (bx + 2.5, by)])
            fill_lit(ctx, (1, 1, 1, 1), lw=1.2, light=0)
    # white spots
    for sx, sy, sr in ((0.25, -0.55, 3), (0.6, -0.2, 2.5), (0.35, 0.5, 2.5), (0.7, 0.35, 2)):
        circle(ctx, cx + sx * r, hy + sy * r, sr)
        fill(ctx, (1, 1, 1, 0.9))
    highlight(ctx, cx - r * 0.1, hy - r * 0.7, 5, 2.5, 0.6)
    eye(ctx, cx - r * 0.25, hy - r * 0.45, 4.4, dead=dead)


def slime(ctx, w, h, frame, dead=False):
    color = hexc("#5fd35f")
    squash = 3 if frame == 1 else 0
    top = 4 + squash
    ctx.new_path()
    ctx.move_to(3 - squash * 0.5, h - 3)
    ctx.curve_to(1, top + 6, w * 0.3, top, w * 0.55, top)
    ctx.curve_to(w * 0.85, top, w - 1 + squash * 0.5, h * 0.55, w - 2 + squash * 0.5, h - 3)
    ctx.close_path()
    fill_lit(ctx, (color[0], color[1], color[2], 0.95), lw=2.6, light=0.45)
    highlight(ctx, w * 0.3, top + 5, 6, 3, 0.85)
    eye(ctx, w * 0.28, h * 0.52 + squash * 0.5, 4.2, dead=dead)
    eye(ctx, w * 0.50, h * 0.50 + squash * 0.5, 3.8, dead=dead)
    ctx.new_path()
    ctx.arc(w * 0.36, h * 0.70 + squash * 0.3, 3.2, 0.1 * math.pi, 0.9 * math.pi)
    stroke(ctx, OUTLINE, 1.8)


def poker(ctx, w, h, frame, dead=False):
    """A stack of spiky green balls that rises out of the ground (cannot be stomped)."""
    green = hexc("#8ccf3c")
    n = 4
    r = w * 0.36
    step = (h - 2 * r - 8) / (n - 1)
    wob = 2 if frame == 1 else -2
    for i in reversed(range(n)):
        cy = 4 + r + i * step
        cx = w * 0.5 + (wob if i % 2 else -wob) * (1 if i else 0)
        # spikes
        for k in range(8):
            a = k * math.pi / 4 + (0.4 if i % 2 else 0)
            poly(ctx, [(cx + (r - 1) * math.cos(a - 0.3), cy + (r - 1) * math.sin(a - 0.3)),
                       (cx + (r + 6) * math.cos(a), cy + (r + 6) * math.sin(a)),
                       (cx + (r - 1) * math.cos(a + 0.3), cy + (r - 1) * math.sin(a + 0.3))])
            fill_lit(ctx, hexc("#fff6c8"), lw=1.4)
        circle(ctx, cx, cy, r)
        fill_lit(ctx, green, lw=2.4)
        highlight(ctx, cx - r * 0.4, cy - r * 0.45, r * 0.3, r * 0.18, 0.6)
        if i == 0:
            eye(ctx, cx - 6, cy - 1, 4.4, dead=dead)
            eye(ctx, cx + 5, cy - 1, 4.0, dead=dead)
            ctx.new_path()
            ctx.arc(cx - 1, cy + 6, 4, 1.15 * math.pi, 1.85 * math.pi) if not dead else ctx.arc(cx - 1, cy + 8, 3, 0, 2 * math.pi)
            stroke(ctx, OUTLINE, 2)


MONSTERS = {
    # name: (size, drawing function)
    "bat": ((58, 40), bat),
    "snail": ((56, 42), snail),
    "flyFly": ((52, 40), fly),
    "bee": ((54, 42), bee),
    "barnacle": ((54, 62), barnacle),
    "slime": ((50, 34), slime),
    "poker": ((48, 112), poker),
}
