#!/usr/bin/python3
"""Nimbolark asset generator: draws every picture, packs the four sprite sheets,
renders the three bitmap fonts, the backgrounds, the logo, the tileset and the
contact sheet.  Run through tools/art/generate (which also makes the sounds).

Usage: gen.py ROOT   (ROOT is the repository; files are written under ROOT/res
and ROOT/docs).  The output is byte-for-byte reproducible."""
import os
import sys
import math
import struct
import zlib

import cairo
import numpy

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from artlib import draw, scenery, ui          # noqa: E402
from frames import FRAMES, SHEETS, MAP_NAMES  # noqa: E402

PAD = 2          # transparent pixels between packed frames


def natkey(name):
    """coin2.png before coin10.png."""
    import re
    return [int(t) if t.isdigit() else t.lower() for t in re.split(r"(\d+)", name)]
MAX_TEX = 2048


def render(w, h, fn):
    s, ctx = draw.surface(w, h)
    fn(ctx, w, h)
    s.flush()
    return s


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def write_png(surface, path):
    """Straight RGBA, or RGB where every pixel is opaque, with no row filters: these flat
    pictures compress better unfiltered, and decode about twice as fast."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    surface.flush()
    w, h = surface.get_width(), surface.get_height()
    bgra = numpy.frombuffer(surface.get_data(), numpy.uint8)
    bgra = bgra.reshape(h, surface.get_stride())[:, :w * 4].reshape(h, w, 4).astype(numpy.uint32)
    alpha = bgra[:, :, 3]
    seen = numpy.maximum(alpha, 1)
    straight = (bgra[:, :, 2::-1] * 255 + seen[:, :, None] // 2) // seen[:, :, None]
    straight[alpha == 0] = 0
    opaque = bool((alpha == 255).all())
    pixels = straight if opaque else numpy.dstack([straight, alpha])
    rows = numpy.zeros((h, 1 + w * pixels.shape[2]), numpy.uint8)  # filter byte 0: none
    rows[:, 1:] = pixels.reshape(h, -1)
    header = struct.pack(">IIBBBBB", w, h, 8, 2 if opaque else 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) +
                png_chunk(b"IDAT", zlib.compress(rows.tobytes(), 9)) + png_chunk(b"IEND", b""))


# ------------------------------------------------------------------ packing
def skyline(order, W, H):
    """Bottom-left skyline packing into W x H; returns {key: (x, y)} or None."""
    sky = [(0, 0, W)]                 # segments (x, y, width): the used height over [x, x + width)
    pos = {}
    for key, w, h in order:
        w2, h2 = w + PAD, h + PAD
        best = None
        for i in range(len(sky)):
            x = sky[i][0]
            if x + w2 > W:
                break
            y, j, span = 0, i, 0
            while span < w2:
                y = max(y, sky[j][1])
                span += sky[j][2]
                j += 1
                if span < w2 and j >= len(sky):
                    y = None
                    break
            if y is None or y + h2 > H:
                continue
            if best is None or (y + h2, x) < (best[1] + h2, best[0]):
                best = (x, y)
        if best is None:
            return None
        x, y = best
        pos[key] = (x + PAD, y + PAD)
        # raise the skyline over [x, x + w2)
        new = []
        for sx, sy, sw in sky:
            if sx + sw <= x or sx >= x + w2:
                new.append((sx, sy, sw))
                continue
            if sx < x:
                new.append((sx, sy, x - sx))
            if sx + sw > x + w2:
                new.append((x + w2, sy, sx + sw - x - w2))
        new.append((x, y + h2, w2))
        new.sort()
        merged = []
        for seg in new:
            if merged and merged[-1][1] == seg[1] and merged[-1][0] + merged[-1][2] == seg[0]:
                merged[-1] = (merged[-1][0], seg[1], merged[-1][2] + seg[2])
            else:
                merged.append(seg)
        sky = merged
    return pos


def pack(sizes):
    """Packs the frames into the smallest power-of-two texture (by area, then
    squareness) up to 2048 x 2048.  sizes: list of (key, w, h).
    Returns (W, H, {key: (x, y)})."""
    order = sorted(sizes, key=lambda s: (-s[2], -s[1], natkey(s[0])))
    dims = sorted(((W, H) for W in (128, 256, 512, 1024, 2048) for H in (128, 256, 512, 1024, 2048)),
                  key=lambda d: (d[0] * d[1], abs(d[0] - d[1]), -d[0]))
    for W, H in dims:
        if W * H < sum((w + PAD) * (h + PAD) for _, w, h in sizes):
            continue
        pos = skyline(order, W - PAD, H - PAD)
        if pos is not None:
            return W, H, pos
    raise SystemExit("frames do not fit into %dx%d" % (MAX_TEX, MAX_TEX))


PLIST_HEAD = ('<?xml version="1.0" encoding="UTF-8"?>\n'
              '<!DOCTYPE plist PUBLIC "-//Apple Computer//DTD PLIST 1.0//EN" '
              '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
              '<plist version="1.0">\n    <dict>\n        <key>frames</key>\n        <dict>\n')


def write_plist(path, texname, W, H, entries):
    out = [PLIST_HEAD]
    for name, x, y, w, h in entries:
        out.append(
            '            <key>%s</key>\n            <dict>\n'
            '                <key>frame</key>\n                <string>{{%d,%d},{%d,%d}}</string>\n'
            '                <key>offset</key>\n                <string>{0,0}</string>\n'
            '                <key>rotated</key>\n                <false/>\n'
            '                <key>sourceColorRect</key>\n                <string>{{0,0},{%d,%d}}</string>\n'
            '                <key>sourceSize</key>\n                <string>{%d,%d}</string>\n'
            '            </dict>\n' % (name, x, y, w, h, w, h, w, h))
    out.append('        </dict>\n        <key>metadata</key>\n        <dict>\n'
               '            <key>format</key>\n            <integer>2</integer>\n'
               '            <key>realTextureFileName</key>\n            <string>%s</string>\n'
               '            <key>size</key>\n            <string>{%d,%d}</string>\n'
               '            <key>textureFileName</key>\n            <string>%s</string>\n'
               '        </dict>\n    </dict>\n</plist>\n' % (texname, W, H, texname))
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("".join(out))


def build_sheets(root):
    rendered = {}
    for sheet, name, w, h, fn in FRAMES:
        rendered[name] = (sheet, w, h, render(w, h, fn))
    names = [f[1] for f in FRAMES]
    dup = {n for n in names if names.count(n) > 1}
    if dup:
        raise SystemExit("duplicate frame names: %s" % sorted(dup))
    summary = {}
    for sheet in SHEETS:
        items = [(n, w, h) for n, (s, w, h, _) in rendered.items() if s == sheet]
        W, H, pos = pack(items)
        tex = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, H)
        ctx = cairo.Context(tex)
        entries = []
        for n, w, h in sorted(items, key=lambda i: natkey(i[0])):
            x, y = pos[n]
            ctx.set_source_surface(rendered[n][3], x, y)
            ctx.paint()
            entries.append((n, x, y, w, h))
        tex.flush()
        write_png(tex, os.path.join(root, "res/texture/%s.png" % sheet))
        write_plist(os.path.join(root, "res/texture/%s.plist" % sheet), "%s.png" % sheet, W, H, entries)
        summary[sheet] = (W, H, entries)
    return rendered, summary


# ------------------------------------------------------------------ fonts
FONT_CHARS = [chr(c) for c in range(32, 127)]


def build_font(root, name, size, outline, fill_top, fill_bottom, outline_color, page_w=512):
    probe = cairo.ImageSurface(cairo.FORMAT_ARGB32, 8, 8)
    pc = cairo.Context(probe)
    draw.set_font(pc, size)
    asc, desc, fh, _, _ = pc.font_extents()
    o = int(math.ceil(outline / 2.0)) + 1          # room for the outline around each glyph
    base = int(math.ceil(asc)) + o
    line_h = int(math.ceil(asc + desc)) + 2 * o
    glyphs = []
    for ch in FONT_CHARS:
        xb, yb, w, h, xa, _ = pc.text_extents(ch)
        if ch == " ":
            glyphs.append((ch, 0, 0, 0, 0, int(round(xa)), 0, 0))
            continue
        gx0 = int(math.floor(xb)) - o
        gy0 = int(math.floor(yb)) - o
        gw = int(math.ceil(xb + w)) + o - gx0
        gh = int(math.ceil(yb + h)) + o - gy0
        glyphs.append((ch, gw, gh, gx0, base + gy0, int(round(xa)) + 2, gx0, gy0))
    # pack glyphs in rows
    x, y, shelf, placed = PAD, PAD, 0, []
    for g in glyphs:
        ch, gw, gh = g[0], g[1], g[2]
        if x + gw + PAD > page_w:
            x, y, shelf = PAD, y + shelf + PAD, 0
        placed.append((g, x, y))
        x += gw + PAD
        shelf = max(shelf, gh)
    page_h = 64
    while page_h < y + shelf + PAD:
        page_h *= 2
    page = cairo.ImageSurface(cairo.FORMAT_ARGB32, page_w, page_h)
    ctx = cairo.Context(page)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    draw.set_font(ctx, size)
    lines = []
    for (ch, gw, gh, xoff, yoff, xadv, gx0, gy0), px, py in placed:
        if gw:
            ox, oy = px - gx0, py - gy0          # pen position
            ctx.new_path()
            ctx.move_to(ox, oy)
            ctx.text_path(ch)
            ctx.set_source_rgba(*outline_color)
            ctx.set_line_width(outline)
            ctx.stroke_preserve()
            g = cairo.LinearGradient(0, oy - asc * 0.75, 0, oy)
            g.add_color_stop_rgba(0, *fill_top)
            g.add_color_stop_rgba(1, *fill_bottom)
            ctx.set_source(g)
            ctx.fill()
        lines.append("char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15"
                     % (ord(ch), px if gw else 0, py if gw else 0, gw, gh, xoff, yoff, xadv))
    page.flush()
    write_png(page, os.path.join(root, "res/fonts/%s.png" % name))
    with open(os.path.join(root, "res/fonts/%s.fnt" % name), "w", encoding="utf-8", newline="\n") as f:
        f.write('info face="DejaVu Sans Bold" size=%d bold=1 italic=0 charset="" unicode=1 stretchH=100 '
                'smooth=1 aa=1 padding=0,0,0,0 spacing=%d,%d outline=%d\n' % (size, PAD, PAD, o))
        f.write("common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n"
                % (line_h, base, page_w, page_h))
        f.write('page id=0 file="%s.png"\n' % name)
        f.write("chars count=%d\n" % len(lines))
        for ln in lines:
            f.write(ln + "\n")
    return line_h, base, page_w, page_h


# ------------------------------------------------------------------ backgrounds, tileset, logo
def build_images(root):
    for name, ((w, h), fn) in scenery.BACKGROUNDS.items():
        write_png(render(w, h, fn), os.path.join(root, "res/bg", name))
    tw, th = scenery.tileset_size()
    ts = cairo.ImageSurface(cairo.FORMAT_ARGB32, tw, th)
    ctx = cairo.Context(ts)
    for i in range(len(scenery.TILE_NAMES)):
        t = render(scenery.T, scenery.T, lambda c, w, h, i=i: scenery.tile(c, i))
        ctx.set_source_surface(t, (i % scenery.TILE_COLS) * scenery.T, (i // scenery.TILE_COLS) * scenery.T)
        ctx.paint()
    ts.flush()
    write_png(ts, os.path.join(root, "res/maps/tiles.png"))
    write_png(render(480, 260, ui.logo), os.path.join(root, "res/logo.png"))


# ------------------------------------------------------------------ contact sheet
def contact_sheet(root, rendered, summary):
    cell_w, cell_h, img_h, cols = 150, 150, 118, 12
    sections = []
    for sheet in SHEETS:
        sections.append((sheet, [e[0] for e in summary[sheet][2]]))
    total_h = 60
    for _, names in sections:
        total_h += 44 + ((len(names) + cols - 1) // cols) * cell_h
    W = cols * cell_w
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, total_h)
    ctx = cairo.Context(s)
    ctx.set_source_rgb(0.93, 0.94, 0.96)
    ctx.paint()
    draw.text(ctx, "Nimbolark sprite frames (generated by tools/art/generate)", W / 2, 30, 26,
              color=(1, 1, 1, 1), lw=5)
    y = 60
    for sheet, names in sections:
        Wt, Ht, entries = summary[sheet]
        draw.text(ctx, "res/texture/%s.plist  (%s.png %dx%d, %d frames)" % (sheet, sheet, Wt, Ht, len(names)),
                  W / 2, y + 22, 22, color=draw.hexc("#fff36b"), lw=5)
        y += 44
        for k, n in enumerate(names):
            cx, cy = (k % cols) * cell_w, y + (k // cols) * cell_h
            # checkerboard so that white art and transparency are visible
            for i in range(0, cell_w - 8, 10):
                for j in range(0, img_h, 10):
                    ctx.rectangle(cx + 4 + i, cy + 4 + j, 10, 10)
                    v = 0.80 if ((i + j) // 10) % 2 else 0.88
                    ctx.set_source_rgb(v, v * 1.02, v * 1.05)
                    ctx.fill()
            _, w, h, surf = rendered[n]
            sc = min(1.0, (cell_w - 14) / w, (img_h - 6) / h)
            if w * sc < 40 and h * sc < 40:
                sc = min(2.0, (cell_w - 14) / w, (img_h - 6) / h)
            ctx.save()
            ctx.translate(cx + 4 + (cell_w - 8 - w * sc) / 2, cy + 4 + (img_h - h * sc) / 2)
            ctx.scale(sc, sc)
            ctx.set_source_surface(surf, 0, 0)
            ctx.get_source().set_filter(cairo.FILTER_GOOD)
            ctx.paint()
            ctx.restore()
            draw.fit_text(ctx, n, cx + cell_w / 2, cy + img_h + 10, 13, cell_w - 6,
                          color=draw.OUTLINE, outline=None)
            draw.fit_text(ctx, "%dx%d" % (w, h), cx + cell_w / 2, cy + img_h + 24, 11, cell_w - 6,
                          color=(0.35, 0.35, 0.45, 1), outline=None, bold=False)
        y += ((len(names) + cols - 1) // cols) * cell_h
    s.flush()
    write_png(s, os.path.join(root, "docs/contact-sheet.png"))


ICON_SIZES = (16, 32, 48, 64, 128, 256, 512)
WINDOW_ICON_SIZE = 128  # res/icon.png, the icon the game gives its window
# the Android launcher's icon at each screen density
ANDROID_ICON_SIZES = (("mdpi", 48), ("hdpi", 72), ("xhdpi", 96), ("xxhdpi", 144), ("xxxhdpi", 192))


def draw_icon(ctx, size):
    """The desktop icon: the ghost on a rounded patch of sky."""
    from artlib import characters
    draw.rrect(ctx, 0, 0, size, size, size * 0.2)
    sky = cairo.LinearGradient(0, 0, 0, size)
    sky.add_color_stop_rgb(0, 0.45, 0.80, 0.95)
    sky.add_color_stop_rgb(1, 0.75, 0.93, 1.0)
    ctx.set_source(sky)
    ctx.fill()
    gw, gh = size * 0.5, size * 0.7
    characters.draw_ghost(ctx, (size - gw) / 2, (size - gh) / 2, gw, gh, phase=0.0)


def build_icons(root):
    for size in ICON_SIZES:
        write_png(render(size, size, lambda c, w, h: draw_icon(c, w)),
                  os.path.join(root, "desktop/icons/nimbolark-%d.png" % size))
    size = WINDOW_ICON_SIZE
    write_png(render(size, size, lambda c, w, h: draw_icon(c, w)), os.path.join(root, "res/icon.png"))
    for density, size in ANDROID_ICON_SIZES:
        folder = os.path.join(root, "proj.android/app/src/main/res/mipmap-" + density)
        os.makedirs(folder, exist_ok=True)
        write_png(render(size, size, lambda c, w, h: draw_icon(c, w)),
                  os.path.join(folder, "ic_launcher.png"))


def frames_list(root, summary):
    out = ["# Sprite frames (generated by tools/art/generate; do not edit)", ""]
    for sheet in SHEETS:
        W, H, entries = summary[sheet]
        out.append("## res/texture/%s.plist (%s.png, %dx%d, %d frames)" % (sheet, sheet, W, H, len(entries)))
        out.append("")
        out.append("| frame | size |")
        out.append("|---|---|")
        for n, x, y, w, h in entries:
            out.append("| %s | %dx%d |" % (n, w, h))
        out.append("")
    out.append("## Names a level map may use")
    out.append("")
    for k, v in MAP_NAMES.items():
        out.append("- %s: %s" % (k, ", ".join(v)))
    out.append("")
    out.append("## Tileset res/maps/tiles.png (32x32 tiles, %d columns; gid = firstgid + index)" % scenery.TILE_COLS)
    out.append("")
    out.append("| index | tile |")
    out.append("|---|---|")
    for i, n in enumerate(scenery.TILE_NAMES):
        out.append("| %d | %s |" % (i, n))
    out.append("")
    with open(os.path.join(root, "tools/art/FRAMES.md"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(out))


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "../.."))
    rendered, summary = build_sheets(root)
    build_font(root, "fontText", 28, 6.0, (1, 1, 1, 1), draw.hexc("#d9ecff"), draw.OUTLINE)
    build_font(root, "fontScore", 28, 6.0, draw.hexc("#fff36b"), draw.hexc("#ffa52e"), draw.hexc("#4a2600"))
    build_font(root, "fontSign", 18, 3.0, (1, 1, 1, 1), draw.hexc("#fff1de"), draw.OUTLINE, page_w=256)
    build_images(root)
    build_icons(root)
    contact_sheet(root, rendered, summary)
    frames_list(root, summary)
    import mockup
    mockup.build(root, os.path.join(root, "docs/layout-mockup.png"))
    for sheet in SHEETS:
        W, H, e = summary[sheet]
        print("%-8s %4dx%-4d %3d frames" % (sheet, W, H, len(e)))


if __name__ == "__main__":
    main()
