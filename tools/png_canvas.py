"""What the image generators share: colours in convert's notation, the output folder, and a PNG
writer whose output is deterministic (no random state, no dates or other variable chunks), so
running a generator again changes no committed file.

Every image is drawn once per screen density: `for_each_scale` runs a generator's drawing at
scale 1 (name.png) and at scale 2 (name@2x.png, twice the pixels in each direction). The
generators keep drawing in points; at scale 2 `convert` rewrites the coordinates, sizes and
widths of the draw primitives, so the double-size image is drawn sharp, not enlarged."""
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCALES = (1, 2)
_scale = 1


def rgba(r, g, b, a=1.0):
    return "rgba(%d,%d,%d,%.4f)" % (r, g, b, max(0.0, min(1.0, a)))


def output_folder():
    """The folder given on the command line, else resources/ of the repository (made if missing)."""
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "resources")
    os.makedirs(out, exist_ok=True)
    return out


def for_each_scale(draw):
    """Runs `draw()` once per density; the PNGs it writes get the density's file name."""
    global _scale
    try:
        for scale in SCALES:
            _scale = scale
            draw()
    finally:
        _scale = 1


def current_scale():
    return _scale


def scaled_path(path, scale):
    """name.png at scale 1, name@2x.png at scale 2."""
    if scale == 1:
        return path
    stem, ext = os.path.splitext(path)
    return "%s@%dx%s" % (stem, scale, ext)


def _num(v):
    return ("%.3f" % v).rstrip("0").rstrip(".")


def _points(text):
    return [tuple(float(c) for c in p.split(",")) for p in text.split()]


def _scale_primitive(shape, s, stroked):
    """One -draw primitive at scale s. A point's pixel becomes an s x s block: filled boxes and
    unstroked lines keep their pixel edges (block mapping), outlines and curves are placed by
    their pixel centres (centre mapping); filled round shapes grow by the block's half so they
    cover what the small one covers."""
    name, _, rest = shape.strip().partition(" ")
    pts = _points(rest)
    half = (s - 1) / 2.0

    def centre(p):
        return (p[0] * s + half, p[1] * s + half)

    def box(a, b):
        x0, x1 = sorted((a[0], b[0]))
        y0, y1 = sorted((a[1], b[1]))
        return (x0 * s, y0 * s), (x1 * s + s - 1, y1 * s + s - 1)

    def fmt(*ps):
        return " ".join("%s,%s" % (_num(p[0]), _num(p[1])) for p in ps)

    if name == "point":
        a, b = box(pts[0], pts[0])
        return "rectangle " + fmt(a, b)
    if name == "line" and not stroked:
        (x0, y0), (x1, y1) = pts
        if x0 != x1 and y0 != y1:
            raise ValueError("an unstroked line must be straight across or down: " + shape)
        a, b = box(pts[0], pts[1])
        return "rectangle " + fmt(a, b)
    if name in ("rectangle", "roundrectangle"):
        a, b = box(pts[0], pts[1]) if not stroked else (centre(pts[0]), centre(pts[1]))
        corners = fmt(a, b)
        if name == "roundrectangle":
            corners += " " + fmt((pts[2][0] * s, pts[2][1] * s))
        return name + " " + corners
    if name == "circle":
        c, edge = pts
        r = ((edge[0] - c[0]) ** 2 + (edge[1] - c[1]) ** 2) ** 0.5 * s + (0 if stroked else half)
        cx, cy = centre(c)
        return "circle " + fmt((cx, cy), (cx + r, cy))
    if name == "ellipse":
        c, radii, angles = pts
        grow = 0 if stroked else half
        return "ellipse " + fmt(centre(c), (radii[0] * s + grow, radii[1] * s + grow), angles)
    if name == "arc":
        return "arc " + fmt(centre(pts[0]), centre(pts[1]), pts[2])
    if name in ("line", "polygon", "polyline"):
        return name + " " + fmt(*[centre(p) for p in pts])
    raise ValueError("no rule to draw this primitive at scale %d: %s" % (s, shape))


def _scale_args(args, s):
    out = ["-strokewidth", _num(s)]  # convert's default width of 1, at the scale
    stroked = False
    it = iter(args)
    for arg in it:
        if arg == "-stroke":
            value = next(it)
            stroked = value != "none"
            out += [arg, value]
        elif arg == "-draw":
            out += [arg, _scale_primitive(next(it), s, stroked)]
        elif arg in ("-strokewidth", "-pointsize"):
            out += [arg, _num(float(next(it)) * s)]
        elif arg in ("-annotate", "-geometry"):
            x, y = (float(v) for v in re.findall(r"[+-][0-9.]+", next(it)))
            out += [arg, "%+g%+g" % (x * s, y * s)]
        elif arg == "-size":
            w, h = (int(v) for v in next(it).split("x"))
            out += [arg, "%dx%d" % (w * s, h * s)]
        else:
            out.append(arg)
    return out


def convert(path, width, height, args, background="none"):
    """Runs ImageMagick's convert with `args` on a canvas of the given size (in points) and writes
    a PNG, at the density for_each_scale is running (scale 1 outside it)."""
    s = _scale
    if s != 1:
        args = _scale_args(list(args), s)
    command = ["convert", "-size", "%dx%d" % (width * s, height * s), "xc:" + background] + list(args)
    # No dates or other variable chunks, so the bytes only change when the drawing does.
    command += ["-strip", "-define", "png:exclude-chunks=date,time", "PNG32:" + scaled_path(path, s)]
    subprocess.run(command, check=True)
