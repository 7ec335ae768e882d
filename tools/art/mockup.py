"""Layout mock-ups: the game's screens put together from the generated
sheets and fonts with the positions, anchors, rotations and scales that the
scenes use (menu, play scene, dialogs), so that anyone can check that labels,
stars and buttons fall inside their frames.  Written to docs/layout-mockup.png.

Coordinates follow the engine: y grows upward, a child's position is measured
from its parent's bottom-left corner, rotation is clockwise in degrees."""
import math
import os
import re
import cairo

W, H = 854, 480


class Res:
    def __init__(self, root):
        self.root = root
        self.frames = {}
        for sheet in ("loading", "texture", "objects", "effects"):
            tex = cairo.ImageSurface.create_from_png(os.path.join(root, "res/texture/%s.png" % sheet))
            plist = open(os.path.join(root, "res/texture/%s.plist" % sheet)).read()
            for name, x, y, w, h in re.findall(
                    r"<key>([^<]+\.png)</key>\s*<dict>\s*<key>frame</key>\s*<string>\{\{(\d+),(\d+)\},\{(\d+),(\d+)\}\}",
                    plist):
                x, y, w, h = map(int, (x, y, w, h))
                s = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
                c = cairo.Context(s)
                c.set_source_surface(tex, -x, -y)
                c.paint()
                self.frames[name] = s
        self.fonts = {}

    def image(self, rel):
        return cairo.ImageSurface.create_from_png(os.path.join(self.root, rel))

    def font(self, name):
        if name not in self.fonts:
            path = os.path.join(self.root, "res/fonts/%s.fnt" % name)
            chars, common, page = {}, {}, None
            for ln in open(path):
                kv = dict(re.findall(r'(\w+)=("[^"]*"|\S+)', ln))
                if ln.startswith("common "):
                    common = {k: int(v) for k, v in kv.items() if v.lstrip("-").isdigit()}
                elif ln.startswith("page "):
                    page = self.image(os.path.join("res/fonts", kv["file"].strip('"')))
                elif ln.startswith("char "):
                    chars[int(kv["id"])] = {k: int(v) for k, v in kv.items()}
            self.fonts[name] = (chars, common, page)
        return self.fonts[name]

    def label(self, font, text):
        chars, common, page = self.font(font)
        width = sum(chars[ord(c)]["xadvance"] for c in text)
        s = cairo.ImageSurface(cairo.FORMAT_ARGB32, max(1, width), common["lineHeight"])
        c = cairo.Context(s)
        x = 0
        for ch in text:
            g = chars[ord(ch)]
            if g["width"]:
                c.save()
                c.rectangle(x + g["xoffset"], g["yoffset"], g["width"], g["height"])
                c.clip()
                c.set_source_surface(page, x + g["xoffset"] - g["x"], g["yoffset"] - g["y"])
                c.paint()
                c.restore()
            x += g["xadvance"]
        return s


class Node:
    def __init__(self, img=None, pos=(0, 0), anchor=(0.5, 0.5), rot=0.0, scale=1.0, flipx=False,
                 opacity=255, children=(), color=None, size=None):
        self.img, self.pos, self.anchor, self.rot = img, pos, anchor, rot
        self.scale, self.flipx, self.opacity = scale, flipx, opacity
        self.children = list(children)
        self.color = color
        if img is not None:
            self.size = (img.get_width(), img.get_height())
        else:
            self.size = size or (0, 0)

    def draw(self, ctx):
        ctx.save()
        ctx.translate(*self.pos)
        ctx.rotate(-math.radians(self.rot))
        ctx.scale(self.scale, self.scale)
        w, h = self.size
        ctx.translate(-self.anchor[0] * w, -self.anchor[1] * h)
        if self.color is not None:
            ctx.rectangle(0, 0, w, h)
            ctx.set_source_rgba(*self.color)
            ctx.fill()
        if self.img is not None:
            ctx.save()
            ctx.translate(0, h)
            ctx.scale(1, -1)
            if self.flipx:
                ctx.translate(w, 0)
                ctx.scale(-1, 1)
            ctx.set_source_surface(self.img, 0, 0)
            ctx.paint_with_alpha(self.opacity / 255.0)
            ctx.restore()
        for c in self.children:
            c.draw(ctx)
        ctx.restore()


def screen(nodes, fill=(90 / 255, 216 / 255, 223 / 255)):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, H)
    ctx = cairo.Context(s)
    ctx.set_source_rgb(*fill)
    ctx.paint()
    ctx.translate(0, H)
    ctx.scale(1, -1)
    for n in nodes:
        n.draw(ctx)
    return s


def menu(r):
    f = r.frames
    land = r.image("res/bg/land.png")
    ratings = {1: 3, 2: 2, 3: 1, 4: 0, 5: 0}
    unlocked = 5
    panel = Node(f["frameLevel.png"], (W - 20, H / 2), (1, 0.5))
    for name, pos, flip in (("btnHome1.png", (245.5, 60), False), ("btnMore1.png", (345.5, 60), False),
                            ("btnRate1.png", (145.5, 60), False), ("right1.png", (20, 210), True),
                            ("right1.png", (451, 210), False)):
        panel.children.append(Node(f[name], pos, flipx=flip))
    for i in range(4):
        panel.children.append(Node(f["sliceOn.png" if i == 0 else "sliceOff.png"], (215.5 + 20 * i, 120)))
    slots = [(80.5, 302), (181.5, 302), (283.5, 302), (384.5, 302), (89, 195), (185.5, 195), (279.5, 195), (374.5, 195)]
    for k, pos in enumerate(slots):
        lv = k + 1
        if lv > unlocked:
            panel.children.append(Node(f["btnLock.png"], pos))
            continue
        b = Node(f["btnLevel1.png"], pos)
        b.children.append(Node(r.label("fontText", "%d" % lv), (31.5, 50)))
        st = ratings[lv]
        for j, (spos, rot) in enumerate((((12.5, -12), -45), ((31.5, -14), 0), ((50.5, -12), 45))):
            b.children.append(Node(f["star1.png" if j < st else "star2.png"], spos, rot=rot))
        panel.children.append(b)
    return screen([
        Node(land, (W / 2, land.get_height() / 2)),
        Node(f["outghost.png"], (20, H / 2), (0, 0.5)),
        Node(f["title.png"], (20, H - 20), (0, 1)),
        panel,
        Node(f["btnSoundOn1.png"], (210, 80)), Node(f["btnFb1.png"], (150, 80)), Node(f["btnTw1.png"], (90, 80)),
    ])


def play(r, with_loading=False, toast=True):
    f = r.frames
    bg = r.image("res/bg/bgHills.png")
    tiles = r.image("res/maps/tiles.png")
    nodes = [Node(bg, (0, 0), (0, 0))]

    def tile(idx, x, y):
        s = cairo.ImageSurface(cairo.FORMAT_ARGB32, 32, 32)
        c = cairo.Context(s)
        c.set_source_surface(tiles, -(idx % 8) * 32, -(idx // 8) * 32)
        c.paint()
        return Node(s, (x, y), (0, 0))
    for x in range(0, W, 32):
        nodes.append(tile(1, x, 32))
        nodes.append(tile(5, x, 0))
    for x in range(480, 480 + 96, 32):
        nodes.append(tile(24 if x == 480 else (26 if x == 480 + 64 else 25), x, 150))
    # objects placed as the loaders do: anchor (0, -1) for bricks, springs, gifts
    for k, name in enumerate(("brick.png", "boxCoin.png", "boxItem.png")):
        nodes.append(Node(f[name], (300 + 48 * k, 120 - 48), (0, -1)))
    nodes.append(Node(f["springUp.png"], (620, 64 - 40), (0, -1)))
    nodes.append(Node(f["key.png"], (700, 64 - 46), (0, -1), rot=20))
    nodes.append(Node(f["chestLock.png"], (740, 64 - 46), (0, -1)))
    for k in range(4):
        nodes.append(Node(f["coin%d.png" % (k + 1)], (330 + 40 * k, 230)))
    nodes.append(Node(f["snail1.png"], (230, 64), (0.5, 0)))
    nodes.append(Node(f["ghost1.png"], (140, 64 + 35)))
    nodes.append(Node(f["exland5.png"], (140 + 30, 64 + 35 - 30)))
    for frame, x, label, lx in (("frameLife.png", 10, "2", 55), ("frameGold.png", 98, "145", 50),
                                ("frameKey.png", 221, "1", 55)):
        fr = Node(f[frame], (x, H - 10), (0, 1))
        fr.children.append(Node(r.label("fontScore", label), (lx, 40), (0, 0.5)))
        nodes.append(fr)
    for n in range(3):  # the chest places, two of them filled by emptied chests' icons
        nodes.append(Node(f["chestSlot.png"], (330 + 40 * n, H - 26)))
    for n in range(2):
        icon = Node(f["checkGold.png"], (330 + 40 * n, H - 26), scale=0.5)
        nodes.append(icon)
    nodes.append(Node(f["btnUp.png"], (W - 70, 20), (1, 0), opacity=70))
    nodes.append(Node(f["btnPause.png"], (W - 10, H - 10), (1, 1), opacity=70))
    nodes.append(Node(f["btnUp.png"], (60, 60), rot=-90, opacity=70))
    nodes.append(Node(f["btnUp.png"], (170, 60), rot=90, opacity=70))
    if with_loading:
        nodes.append(Node(None, (0, 0), (0, 0), size=(W, H), color=(1, 1, 1, 100 / 255.0),
                          children=[Node(r.label("fontText", "LOADING 7"), (W / 2, H / 2))]))
    elif toast:
        nodes.append(Node(r.label("fontScore", "YOU MUST FIND ENOUGH 3 GOLDEN CHEST"), (W / 2, H / 2)))
    return screen(nodes)


def completed(r):
    f = r.frames
    box = Node(f["frameCompleted.png"], (W / 2, H / 2))
    fw, fh = box.size
    box.children += [
        Node(f["icstar1.png"], (fw / 2, fh - 110)),
        Node(f["icstar1.png"], (fw / 2 - 80, fh - 130), scale=0.8, rot=45),
        Node(f["icstar2.png"], (fw / 2 + 80, fh - 130), scale=0.8, rot=-45),
        Node(f["btnHome1.png"], (fw / 2 - 70, 70)), Node(f["btnIcResume2.png"], (fw / 2, 70)),
        Node(f["btnNext1.png"], (fw / 2 + 70, 70)),
        Node(r.label("fontText", "00:02:03"), (229, 227), scale=0.8),
        Node(r.label("fontText", "145"), (229, 170), scale=0.8),
    ]
    base = play(r, toast=False)
    return overlay(base, [box])


def pause(r):
    f = r.frames
    panel = Node(f["framePause.png"], (W / 2, H / 2))
    fw, fh = panel.size
    top = fh - 100
    for k, name in enumerate(("btnRestart1.png", "btnResume1.png", "btnMain1.png", "btnExit1.png")):
        panel.children.append(Node(f[name], (fw / 2, top - 80 * k)))
    return overlay(play(r, toast=False), [panel])


def game_over(r):
    f = r.frames
    return overlay(play(r, toast=False), [
        Node(r.label("fontText", "GAME OVER"), (W / 2, H / 2 + 50)),
        Node(r.label("fontScore", "Your life is 1"), (W / 2, H / 2 - 10)),
        Node(f["btnIcResume2.png"], (W / 2 + 40, H / 2 - 100)), Node(f["btnHome1.png"], (W / 2 - 40, H / 2 - 100)),
    ])


def overlay(base, nodes):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, H)
    ctx = cairo.Context(s)
    ctx.set_source_surface(base, 0, 0)
    ctx.paint()
    ctx.set_source_rgba(0, 0, 0, 50 / 255.0)
    ctx.paint()
    ctx.translate(0, H)
    ctx.scale(1, -1)
    for n in nodes:
        n.draw(ctx)
    return s


def build(root, out):
    r = Res(root)
    shots = [("Main menu, 854 x 480", menu(r)), ("Play scene with HUD and toast", play(r)),
             ("Loading overlay", play(r, True)), ("Level completed", completed(r)),
             ("Pause", pause(r)), ("Game over", game_over(r))]
    from artlib import draw
    gap, head = 16, 34
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, 2 * W + 3 * gap, 3 * (H + head) + 4 * gap)
    ctx = cairo.Context(s)
    ctx.set_source_rgb(0.2, 0.22, 0.3)
    ctx.paint()
    for k, (title, img) in enumerate(shots):
        x = gap + (k % 2) * (W + gap)
        y = gap + (k // 2) * (H + head + gap)
        draw.text(ctx, title, x + W / 2, y + head / 2, 20, color=(1, 1, 1, 1), outline=None)
        ctx.set_source_surface(img, x, y + head)
        ctx.paint()
    s.write_to_png(out)
