#!/usr/bin/env python3
"""Draws the images of the profile panel and the user lists (header background, avatar frame,
follow, cancel-follow and operate buttons, the region and bio box, the three tabs in their three
states, the user row background) into resources/ with ImageMagick's `convert`.

    tools/gen_profile_resources.py [output folder]      (default: resources/ of the repository)

The output is deterministic (no random state, no time stamps in the PNGs), so running it again
changes no committed file. Texts use the system's CJK font (fonts-noto-cjk).
"""
import os

from gen_list_resources import cell_bg
from gen_main_resources import FONT, FONT_BOLD, vertical_gradient, write
from png_canvas import for_each_scale, output_folder, rgba


def text_width(size, text):
    """A close guess of the drawn width: CJK characters are square, the rest about half."""
    return sum(size if ord(c) > 0x2e80 else size * 0.55 for c in text)


def centred_text(fill, font, size, cx, baseline, text):
    return ("text", fill, font, size, int(round(cx - text_width(size, text) / 2)), baseline, text)


def header_bg(path):
    # Caps 25 / 25: the column at x 25 and the row at y 25 stretch to the 477 x 214 (or 112) area.
    # A pale blue-grey sheet, lighter at the top, with a rule along the bottom edge.
    w, h = 51, 51
    ops = vertical_gradient(w, (250, 251, 253, 1), (226, 230, 236, 1), 0, h - 3)
    ops += [("draw", rgba(255, 255, 255), "line 0,0 %d,0" % (w - 1)),
            ("draw", rgba(200, 205, 213), "line 0,%d %d,%d" % (h - 2, w - 1, h - 2)),
            ("draw", rgba(176, 182, 191), "line 0,%d %d,%d" % (h - 1, w - 1, h - 1))]
    write(path, w, h, ops)


def avatar_bg(path):
    # Laid over the 73 x 73 picture at (7, 7): a soft shadow outside, a white mat 3 points wide
    # and a thin dark line around the picture; the middle stays clear.
    size = 87
    ops = []
    for i, a in enumerate([0.05, 0.08, 0.12, 0.16]):
        ops.append(("stroke", rgba(0, 0, 0, a), 1, "roundrectangle %d,%d %d,%d 6,6" % (i, i + 1, size - 1 - i, size - i)))
    ops.append(("stroke", rgba(255, 255, 255), 3, "rectangle 5,5 81,81"))
    ops.append(("stroke", rgba(0, 0, 0, 0.22), 1, "rectangle 6.5,6.5 80.5,80.5"))
    write(path, size, size, ops)


def pill_button(path, width, height, top, bottom, edge, label, text_color, active):
    # A rounded button 32 points high in the middle of its 44-point frame.
    y0, y1 = 6, height - 7
    if active:
        top, bottom = bottom, top
    ops = [("draw", rgba(*edge), "roundrectangle 1,%d %d,%d 6,6" % (y0, width - 2, y1))]
    ops += vertical_gradient(width, top + (1,), bottom + (1,), y0 + 1, y1 - 1, 3, width - 4)
    ops.append(("draw", rgba(255, 255, 255, 0.0 if active else 0.35), "line 4,%d %d,%d" % (y0 + 1, width - 5, y0 + 1)))
    ops.append(centred_text(rgba(*text_color), FONT_BOLD, 14, width / 2, y0 + 21, label))
    write(path, width, height, ops)


def info_bg(path):
    # Caps 25 / 50: a white box with rounded corners and a light border, a faint inner line
    # between the region row and the bio row at y 43.
    w, h = 51, 101
    ops = [("draw", rgba(206, 211, 218), "roundrectangle 0,0 %d,%d 8,8" % (w - 1, h - 1)),
           ("draw", rgba(255, 255, 255), "roundrectangle 1,1 %d,%d 7,7" % (w - 2, h - 2)),
           ("draw", rgba(234, 236, 240), "line 1,43 %d,43" % (w - 2))]
    write(path, w, h, ops)


TAB_CAPTIONS = {"weibo": "微博", "follow": "关注", "fans": "粉丝"}


def tab(path, name, width, label_x, state):
    # 68 points high: the caption in the upper half, the count (a label of the panel) from y 48.
    # Tab: the grey bar; Sel: the panel's own kind, lighter with a blue mark; Click: pressed, blue.
    h = 68
    if state == "Click":
        ops = vertical_gradient(width, (92, 142, 214, 1), (58, 104, 178, 1), 0, h - 1)
        caption = rgba(255, 255, 255)
    elif state == "Sel":
        ops = vertical_gradient(width, (255, 255, 255, 1), (240, 243, 247, 1), 0, h - 1)
        # The mark lies below the count's digits (their line ends at y 64).
        ops.append(("draw", rgba(52, 110, 196), "rectangle %d,%d %d,%d" % (label_x + 40, h - 2, label_x + 104, h - 1)))
        caption = rgba(52, 96, 160)
    else:
        ops = vertical_gradient(width, (236, 238, 242, 1), (218, 222, 228, 1), 0, h - 1)
        caption = rgba(96, 104, 118)
    ops.append(("draw", rgba(255, 255, 255, 0.8), "line 0,0 %d,0" % (width - 1)))
    ops.append(("draw", rgba(188, 194, 204), "line 0,%d %d,%d" % (h - 1, width - 1, h - 1)))
    # Separators between the tabs: a dark and a light line at the right edge.
    ops.append(("draw", rgba(196, 201, 209), "line %d,6 %d,%d" % (width - 2, width - 2, h - 7)))
    ops.append(("draw", rgba(255, 255, 255, 0.9), "line %d,6 %d,%d" % (width - 1, width - 1, h - 7)))
    ops.append(centred_text(caption, FONT_BOLD, 16, label_x + 72, 36, TAB_CAPTIONS[name]))
    write(path, width, h, ops)


def draw(out):
    """Every image of this generator, at the density being drawn."""
    p = lambda name: os.path.join(out, name)
    header_bg(p("profile_intro_bg.png"))
    avatar_bg(p("profile_intro_avatarBg.png"))
    green, green_dark, green_edge = (112, 190, 92), (70, 150, 58), (54, 120, 46)
    grey, grey_dark, grey_edge = (246, 247, 249), (214, 218, 224), (160, 166, 176)
    blue, blue_dark, blue_edge = (92, 148, 222), (52, 104, 184), (40, 82, 150)
    for active, suffix in ((False, "Btn"), (True, "Active")):
        pill_button(p("profile_intro_follow%s.png" % suffix), 64, 44, green, green_dark, green_edge, "+关注",
                    (255, 255, 255), active)
        pill_button(p("profile_intro_cancle%s.png" % suffix), 100, 44, grey, grey_dark, grey_edge, "取消关注",
                    (70, 78, 92), active)
        pill_button(p("profile_intro_operate%s.png" % suffix), 64, 44, blue, blue_dark, blue_edge, "@TA",
                    (255, 255, 255), active)
    info_bg(p("profile_intro_infoBg.png"))
    for name, width, label_x in (("weibo", 165, 22), ("follow", 145, 2), ("fans", 166, 2)):
        for state in ("Tab", "Sel", "Click"):
            tab(p("profile_intro_%s%s.png" % (name, state)), name, width, label_x, state)
    cell_bg(p("profile_follow_cellBg.png"), (255, 255, 255), (248, 249, 251), (220, 224, 230))


def main():
    out = output_folder()
    for_each_scale(lambda: draw(out))


if __name__ == "__main__":
    main()
