"""Drawing helpers shared by every picture: colours, outlined fills lit from the
top left, common shapes and outlined text.  Everything is plain cairo vector
drawing, so the output only depends on the script and the installed cairo."""
import math
import cairo

OUTLINE = (0.16, 0.13, 0.25)          # dark navy ink used for every outline
FONT = "DejaVu Sans"                  # fonts-dejavu-core, DejaVu Sans Bold


def hexc(s, a=1.0):
    s = s.lstrip("#")
    return (int(s[0:2], 16) / 255.0, int(s[2:4], 16) / 255.0, int(s[4:6], 16) / 255.0, a)


def rgba(c):
    return c if len(c) == 4 else (c[0], c[1], c[2], 1.0)


def mix(a, b, t):
    a, b = rgba(a), rgba(b)
    return tuple(a[i] * (1 - t) + b[i] * t for i in range(4))


def lighten(c, t=0.35):
    return mix(c, (1, 1, 1, rgba(c)[3]), t)


def darken(c, t=0.3):
    return mix(c, (0, 0, 0, rgba(c)[3]), t)


def surface(w, h):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(w), int(h))
    ctx = cairo.Context(s)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    return s, ctx


def lit_gradient(ctx, color, light=0.38, dark=0.22):
    """A gradient over the current path's extents: light at the top left, the
    base colour in the middle and darker at the bottom right."""
    x0, y0, x1, y1 = ctx.fill_extents()
    g = cairo.LinearGradient(x0, y0, x0 + (x1 - x0) * 0.55, y1)
    g.add_color_stop_rgba(0.0, *lighten(color, light))
    g.add_color_stop_rgba(0.45, *rgba(color))
    g.add_color_stop_rgba(1.0, *darken(color, dark))
    return g


def fill_lit(ctx, color, outline=OUTLINE, lw=3.0, light=0.38, dark=0.22, flat=False):
    """Fill the current path with a lit gradient and stroke it with the outline."""
    if flat:
        ctx.set_source_rgba(*rgba(color))
    else:
        ctx.set_source(lit_gradient(ctx, color, light, dark))
    if outline is not None and lw > 0:
        ctx.fill_preserve()
        ctx.set_source_rgba(*rgba(outline))
        ctx.set_line_width(lw)
        ctx.stroke()
    else:
        ctx.fill()


def fill(ctx, color):
    ctx.set_source_rgba(*rgba(color))
    ctx.fill()


def stroke(ctx, color, lw):
    ctx.set_source_rgba(*rgba(color))
    ctx.set_line_width(lw)
    ctx.stroke()


def rrect(ctx, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def circle(ctx, x, y, r):
    ctx.new_sub_path()
    ctx.arc(x, y, r, 0, 2 * math.pi)
    ctx.close_path()


def ellipse(ctx, x, y, rx, ry):
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(rx, ry)
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    ctx.close_path()


def poly(ctx, pts):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.close_path()


def star_path(ctx, cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    poly(ctx, pts)


def round_star(ctx, cx, cy, r_out, r_in, n=5):
    """A star with slightly rounded points (drawn with a round line join)."""
    star_path(ctx, cx, cy, r_out, r_in, n)


def highlight(ctx, x, y, rx, ry, alpha=0.55, angle=-0.5):
    """A glossy white ellipse: the light comes from the top left."""
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(angle)
    ctx.scale(rx, ry)
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()
    g = cairo.RadialGradient(x, y, 0, x, y, max(rx, ry))
    g.add_color_stop_rgba(0, 1, 1, 1, alpha)
    g.add_color_stop_rgba(1, 1, 1, 1, alpha * 0.15)
    ctx.set_source(g)
    ctx.fill()


def shadow_ellipse(ctx, x, y, rx, ry, alpha=0.25):
    ellipse(ctx, x, y, rx, ry)
    ctx.set_source_rgba(0, 0, 0, alpha)
    ctx.fill()


def set_font(ctx, size, bold=True):
    ctx.select_font_face(FONT, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    fo = cairo.FontOptions()
    fo.set_antialias(cairo.ANTIALIAS_GRAY)
    fo.set_hint_style(cairo.HINT_STYLE_NONE)
    fo.set_hint_metrics(cairo.HINT_METRICS_OFF)
    ctx.set_font_options(fo)


def text(ctx, s, cx, cy, size, color=(1, 1, 1, 1), outline=OUTLINE, lw=4.0, bold=True,
         grad_to=None):
    """Outlined text centred on (cx, cy)."""
    set_font(ctx, size, bold)
    xb, yb, w, h, xa, ya = ctx.text_extents(s)
    x = cx - (xb + w / 2)
    y = cy - (yb + h / 2)
    ctx.new_path()
    ctx.move_to(x, y)
    ctx.text_path(s)
    if outline is not None:
        ctx.set_source_rgba(*rgba(outline))
        ctx.set_line_width(lw)
        ctx.stroke_preserve()
    if grad_to is not None:
        g = cairo.LinearGradient(0, cy - h / 2, 0, cy + h / 2)
        g.add_color_stop_rgba(0, *rgba(color))
        g.add_color_stop_rgba(1, *rgba(grad_to))
        ctx.set_source(g)
    else:
        ctx.set_source_rgba(*rgba(color))
    ctx.fill()
    ctx.new_path()


def text_width(ctx, s, size, bold=True):
    set_font(ctx, size, bold)
    return ctx.text_extents(s)[2]


def fit_text(ctx, s, cx, cy, size, maxw, **kw):
    while size > 6 and text_width(ctx, s, size, kw.get("bold", True)) > maxw:
        size -= 1
    text(ctx, s, cx, cy, size, **kw)


def sparkle(ctx, x, y, r, color=(1, 1, 1, 1), alpha=1.0):
    """A four-pointed twinkle star."""
    ctx.save()
    ctx.translate(x, y)
    pts = []
    for i in range(8):
        rr = r if i % 2 == 0 else r * 0.28
        a = math.radians(-90 + i * 45)
        pts.append((rr * math.cos(a), rr * math.sin(a)))
    poly(ctx, pts)
    c = rgba(color)
    ctx.set_source_rgba(c[0], c[1], c[2], c[3] * alpha)
    ctx.fill()
    ctx.restore()


def fill_union(ctx, color, outline=OUTLINE, lw=3.0, light=0.38, dark=0.22, alpha=1.0):
    """Fill several overlapping sub-paths as one shape with a single outline
    (the outline is stroked twice as wide underneath, the fill covers its inner
    half).  alpha fades the whole shape evenly."""
    path = ctx.copy_path()
    if alpha < 1.0:
        ctx.push_group()
    ctx.new_path()
    ctx.append_path(path)
    if outline is not None and lw > 0:
        ctx.set_source_rgba(*rgba(outline))
        ctx.set_line_width(lw * 2)
        ctx.stroke_preserve()
    ctx.set_source(lit_gradient(ctx, color, light, dark))
    ctx.fill()
    if alpha < 1.0:
        ctx.pop_group_to_source()
        ctx.paint_with_alpha(alpha)
    ctx.new_path()


def sparkle_outlined(ctx, x, y, r, color, outline=(0.85, 0.45, 0.0, 1), lw=1.4, alpha=1.0):
    ctx.save()
    ctx.translate(x, y)
    pts = []
    for i in range(8):
        rr = r if i % 2 == 0 else r * 0.3
        a = math.radians(-90 + i * 45)
        pts.append((rr * math.cos(a), rr * math.sin(a)))
    poly(ctx, pts)
    ctx.restore()
    o = rgba(outline)
    c = rgba(color)
    ctx.set_source_rgba(o[0], o[1], o[2], o[3] * alpha)
    ctx.set_line_width(lw)
    ctx.stroke_preserve()
    ctx.set_source_rgba(c[0], c[1], c[2], c[3] * alpha)
    ctx.fill()
