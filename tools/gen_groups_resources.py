#!/usr/bin/env python3
"""Draws the follow-groups row's two buttons (the group's posts and its members, each at rest and
pressed) into resources/ with ImageMagick's `convert`.

    tools/gen_groups_resources.py [output folder]      (default: resources/ of the repository)

The output is deterministic (no random state, no time stamps in the PNGs), so running it again
changes no committed file. Texts use the system's CJK font (fonts-noto-cjk).
"""
import math
import os

from gen_main_resources import FONT_BOLD, write
from png_canvas import for_each_scale, output_folder, rgba

WIDTH, HEIGHT = 63, 35


def rounded_fill(top, bottom, radius, x0, y0, x1, y1):
    """One line per row from colour `top` to `bottom`, each row cut to a rounded rectangle."""
    ops = []
    for y in range(y0, y1 + 1):
        t = (y - y0) / max(1, y1 - y0)
        c = [top[i] + (bottom[i] - top[i]) * t for i in range(4)]
        d = min(y - y0, y1 - y)
        inset = 0 if d >= radius else int(round(radius - math.sqrt(radius * radius - (radius - d - 0.5) ** 2)))
        ops.append(("draw", rgba(*c), "line %d,%d %d,%d" % (x0 + inset, y, x1 - inset, y)))
    return ops


def group_button(path, title, active):
    # A rounded key with a soft gradient and its title centred; pressed, it turns blue with a
    # white title and loses its light top line.
    if active:
        border, top, bottom, text = rgba(30, 84, 160), (58, 128, 214, 1.0), (34, 96, 182, 1.0), rgba(255, 255, 255)
    else:
        border, top, bottom, text = rgba(178, 184, 192), (255, 255, 255, 1.0), (222, 226, 232, 1.0), rgba(60, 66, 76)
    ops = [("draw", rgba(0, 0, 0, 0.10), "roundrectangle 0,1 62,34 7,7"),
           ("draw", border, "roundrectangle 0,0 62,33 7,7")]
    ops += rounded_fill(top, bottom, 6, 1, 1, WIDTH - 2, HEIGHT - 3)
    if not active:
        ops.append(("draw", rgba(255, 255, 255), "line 6,1 56,1"))
    # Two CJK glyphs of 14 points: 28 pixels wide.
    ops.append(("text", text, FONT_BOLD, 14, (WIDTH - 28) // 2, 22, title))
    write(path, WIDTH, HEIGHT, ops)


def draw(out):
    """Every image of this generator, at the density being drawn."""
    p = lambda name: os.path.join(out, name)
    group_button(p("group_cell_weiboBtn.png"), "微博", False)
    group_button(p("group_cell_weiboActive.png"), "微博", True)
    group_button(p("group_cell_memberBtn.png"), "成员", False)
    group_button(p("group_cell_memberActive.png"), "成员", True)


def main():
    out = output_folder()
    for_each_scale(lambda: draw(out))


if __name__ == "__main__":
    main()
