#!/usr/bin/env python3
"""Draws the images of the side menu, the login form and the unread badge into resources/ with
ImageMagick's `convert`.

    tools/gen_main_resources.py [output folder]      (default: resources/ of the repository)

The output is deterministic (no random state, no time stamps in the PNGs), so running it again
changes no committed file. Texts use the system's CJK font (fonts-noto-cjk).
"""
import os

from png_canvas import convert, for_each_scale, output_folder, rgba

FONT = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
FONT_BOLD = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"


def write(path, width, height, ops, background="none"):
    """Draws a list of operations on a canvas of the given size: ("draw", fill, primitive),
    ("stroke", colour, width, primitive) or ("text", fill, font, size, x, y, text) where x, y is
    the baseline's left end."""
    args = []
    for op in ops:
        if op[0] == "draw":
            _, fill, shape = op
            args += ["-fill", fill, "-stroke", "none", "-draw", shape]
        elif op[0] == "stroke":
            _, color, w, shape = op
            args += ["-fill", "none", "-stroke", color, "-strokewidth", str(w), "-draw", shape]
        elif op[0] == "text":
            _, fill, font, size, x, y, text = op
            args += ["-fill", fill, "-stroke", "none", "-font", font, "-pointsize", str(size),
                     "-annotate", "+%d+%d" % (x, y), text]
    convert(path, width, height, args, background)


def vertical_gradient(width, top, bottom, y0, y1, x0=0, x1=None):
    """One horizontal line per row from colour `top` (r, g, b, a) to `bottom`."""
    x1 = width - 1 if x1 is None else x1
    ops = []
    span = max(1, y1 - y0)
    for y in range(y0, y1 + 1):
        t = (y - y0) / span
        c = [top[i] + (bottom[i] - top[i]) * t for i in range(4)]
        ops.append(("draw", rgba(*c), "line %d,%d %d,%d" % (x0, y, x1, y)))
    return ops


# --- side menu --------------------------------------------------------------------------------

ICON = rgba(196, 202, 210)
ICON_SEL = rgba(255, 255, 255)


def icon_ops(kind, color):
    """A 24 x 24 pictogram with its top left at (18, 10)."""
    x, y = 18, 10
    if kind == "home":
        return [("draw", color, "polygon %d,%d %d,%d %d,%d" % (x + 12, y + 1, x + 24, y + 12, x, y + 12)),
                ("draw", color, "rectangle %d,%d %d,%d" % (x + 4, y + 12, x + 20, y + 23)),
                ("draw", rgba(0, 0, 0, 0.55), "rectangle %d,%d %d,%d" % (x + 10, y + 16, x + 14, y + 23))]
    if kind == "at":
        return [("text", color, FONT_BOLD, 24, x, y + 21, "@")]
    if kind == "comment":
        return [("draw", color, "roundrectangle %d,%d %d,%d 5,5" % (x, y + 2, x + 24, y + 18)),
                ("draw", color, "polygon %d,%d %d,%d %d,%d" % (x + 5, y + 16, x + 12, y + 16, x + 4, y + 23))]
    if kind == "group":
        return [("draw", color, "circle %d,%d %d,%d" % (x + 8, y + 7, x + 8, y + 2)),
                ("draw", color, "circle %d,%d %d,%d" % (x + 17, y + 9, x + 17, y + 5)),
                ("draw", color, "ellipse %d,%d 8,7 180,360" % (x + 8, y + 21)),
                ("draw", color, "ellipse %d,%d 7,6 180,360" % (x + 18, y + 22))]
    if kind == "fav":
        return [("draw", color, "polygon 30,10 33,18 42,18 35,24 38,33 30,28 22,33 25,24 18,18 27,18")]
    if kind == "profile":
        return [("draw", color, "circle %d,%d %d,%d" % (x + 12, y + 7, x + 12, y + 1)),
                ("draw", color, "ellipse %d,%d 11,9 180,360" % (x + 12, y + 23))]
    if kind == "channel":
        ops = []
        for dx in (0, 13):
            for dy in (0, 13):
                ops.append(("draw", color, "roundrectangle %d,%d %d,%d 2,2" % (x + dx, y + dy, x + dx + 10, y + dy + 10)))
        return ops
    raise ValueError(kind)


MENU_ROWS = [
    ("menu_home", "home", "我的首页"),
    ("menu_weibo", "at", "提到我的"),
    ("menu_cmt", "comment", "我的评论"),
    ("menu_group", "group", "我的分组"),
    ("menu_fav", "fav", "我的收藏"),
    ("menu_profile", "profile", "我的资料"),
    ("menu_channel", "channel", "频道"),
]


def menu_row(path, kind, title, selected):
    # Transparent apart from the pictogram, the title and the separator: the unread badge lies
    # under the row image and must show through at the pictogram's top right.
    width, height = 292, 44
    ops = []
    if selected:
        ops += vertical_gradient(width, (255, 255, 255, 0.20), (255, 255, 255, 0.08), 0, height - 2)
        ops.append(("draw", rgba(74, 158, 255), "rectangle 0,0 3,%d" % (height - 2)))
    ops += icon_ops(kind, ICON_SEL if selected else ICON)
    ops.append(("text", ICON_SEL if selected else ICON, FONT_BOLD if selected else FONT, 17, 58, 29, title))
    ops.append(("draw", rgba(0, 0, 0, 0.35), "line 0,%d %d,%d" % (height - 2, width - 1, height - 2)))
    ops.append(("draw", rgba(255, 255, 255, 0.07), "line 0,%d %d,%d" % (height - 1, width - 1, height - 1)))
    write(path, width, height, ops)


def menu_user(path, highlighted):
    # The avatar header behind the current user's picture and name.
    width, height = 292, 69
    top, bottom = ((70, 78, 90, 1.0), (48, 54, 63, 1.0)) if not highlighted else ((92, 102, 118, 1.0), (64, 72, 84, 1.0))
    ops = vertical_gradient(width, top, bottom, 0, height - 1)
    ops.append(("draw", rgba(255, 255, 255, 0.10), "line 0,0 %d,0" % (width - 1)))
    ops.append(("draw", rgba(0, 0, 0, 0.45), "line 0,%d %d,%d" % (height - 1, width - 1, height - 1)))
    ops.append(("draw", rgba(210, 215, 222, 0.9), "polygon 272,29 279,35 272,41"))
    write(path, width, height, ops)


def menu_avatar_bg(path):
    # The frame around the 48-point avatar, and the picture shown when nobody is logged in.
    size = 52
    ops = [("draw", rgba(0, 0, 0, 0.35), "roundrectangle 0,1 51,51 6,6"),
           ("draw", rgba(236, 239, 243), "roundrectangle 1,0 50,49 6,6"),
           ("draw", rgba(190, 196, 205), "roundrectangle 3,2 48,47 4,4"),
           ("draw", rgba(244, 246, 248), "circle 26,19 26,10"),
           ("draw", rgba(244, 246, 248), "ellipse 26,47 17,15 180,360")]
    write(path, size, size, ops)


def menu_bottom_bg(path):
    width, height = 292, 61
    ops = [("draw", rgba(0, 0, 0, 0.0), "point 0,0")]
    ops += vertical_gradient(width, (40, 45, 52, 0.0), (40, 45, 52, 0.9), 0, 11)
    ops += vertical_gradient(width, (44, 49, 57, 1.0), (30, 34, 40, 1.0), 12, height - 1)
    ops.append(("draw", rgba(255, 255, 255, 0.10), "line 0,12 %d,12" % (width - 1)))
    write(path, width, height, ops)


def tool_button(path, width, height, kind, active):
    # The compose and settings buttons of the bottom bar (51 high, drawn 12 below the bar's top).
    color = rgba(255, 255, 255) if active else rgba(196, 202, 210)
    ops = []
    if active:
        ops.append(("draw", rgba(255, 255, 255, 0.16), "roundrectangle 6,4 %d,%d 6,6" % (width - 7, height - 8)))
    cx, cy = width // 2, 22
    if kind == "write":
        ops += [("draw", color, "polygon %d,%d %d,%d %d,%d %d,%d" % (cx + 6, cy - 12, cx + 11, cy - 7, cx - 5, cy + 9, cx - 10, cy + 4)),
                ("draw", color, "polygon %d,%d %d,%d %d,%d" % (cx - 10, cy + 4, cx - 5, cy + 9, cx - 12, cy + 11)),
                ("draw", color, "rectangle %d,%d %d,%d" % (cx - 12, cy + 13, cx + 12, cy + 14))]
    else:
        ops += [("stroke", color, 4, "circle %d,%d %d,%d" % (cx, cy, cx, cy - 8))]
        for dx, dy in ((0, -12), (0, 12), (-12, 0), (12, 0), (-8, -8), (8, 8), (-8, 8), (8, -8)):
            ops.append(("draw", color, "circle %d,%d %d,%d" % (cx + dx, cy + dy, cx + dx, cy + dy + 2)))
    write(path, width, height, ops)


def menu_split(path):
    # The 2-point line right of the menu, stretched to the menu's height.
    write(path, 2, 8, [("draw", rgba(0, 0, 0, 0.55), "line 0,0 0,7"),
                       ("draw", rgba(255, 255, 255, 0.10), "line 1,0 1,7")])


def unread_badge(path):
    # Drawn at the row's top left, under the row image: a red dot at the pictogram's top right.
    width, height = 60, 44
    ops = [("draw", rgba(255, 60, 40, 0.25), "circle 45,12 45,3"),
           ("draw", rgba(255, 255, 255), "circle 45,12 45,5"),
           ("draw", rgba(232, 36, 28), "circle 45,12 45,6")]
    write(path, width, height, ops)


# --- login form -------------------------------------------------------------------------------

def login_cell_bg(path):
    # The form's card: 284 x 171, its two rows with the fields and the button row.
    width, height = 284, 171
    ops = [("draw", rgba(0, 0, 0, 0.10), "roundrectangle 0,2 283,170 10,10"),
           ("draw", rgba(208, 212, 218), "roundrectangle 0,0 283,168 10,10"),
           ("draw", rgba(255, 255, 255), "roundrectangle 1,1 282,167 9,9"),
           ("draw", rgba(226, 229, 233), "line 12,63 271,63"),
           ("draw", rgba(226, 229, 233), "line 12,112 271,112")]
    write(path, width, height, ops)


def login_input_bg(path):
    width, height = 175, 30
    ops = [("draw", rgba(186, 191, 198), "roundrectangle 0,0 174,29 5,5"),
           ("draw", rgba(250, 250, 251), "roundrectangle 1,1 173,28 4,4"),
           ("draw", rgba(0, 0, 0, 0.06), "line 4,2 170,2")]
    write(path, width, height, ops)


def login_button(path, active):
    width, height = 76, 30
    top, bottom = ((98, 170, 245, 1.0), (42, 122, 214, 1.0)) if not active else ((40, 112, 200, 1.0), (26, 88, 170, 1.0))
    ops = [("draw", rgba(24, 80, 150), "roundrectangle 0,0 75,29 6,6")]
    ops += vertical_gradient(width, top, bottom, 1, height - 2, 2, width - 3)
    ops.append(("text", rgba(255, 255, 255), FONT_BOLD, 15, 23, 21, "登录"))
    write(path, width, height, ops)


def draw(out):
    """Every image of this generator, at the density being drawn."""
    p = lambda name: os.path.join(out, name)
    for base, kind, title in MENU_ROWS:
        menu_row(p(base + "Btn.png"), kind, title, False)
        menu_row(p(base + "Sel.png"), kind, title, True)
    menu_user(p("menu_userBtn.png"), False)
    menu_user(p("menu_userSel.png"), True)
    menu_avatar_bg(p("menu_avatarBg.png"))
    menu_bottom_bg(p("menu_bottomBg.png"))
    tool_button(p("menu_writeBtn.png"), 62, 51, "write", False)
    tool_button(p("menu_writeActive.png"), 62, 51, "write", True)
    tool_button(p("menu_settingBtn.png"), 66, 51, "setting", False)
    tool_button(p("menu_settingActive.png"), 66, 51, "setting", True)
    menu_split(p("menu_split.png"))
    unread_badge(p("weibo_tabBar_newLight.png"))
    login_cell_bg(p("login_cell_bg.png"))
    login_input_bg(p("login_cell_inputBg.png"))
    login_button(p("login_cell_loginBtn.png"), False)
    login_button(p("login_cell_loginActive.png"), True)


def main():
    out = output_folder()
    for_each_scale(lambda: draw(out))


if __name__ == "__main__":
    main()
