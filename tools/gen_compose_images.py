#!/usr/bin/env python3
"""Draws the compose panel's and its pickers' images into resources/ with ImageMagick's `convert`:
the panel's background, its close and send buttons, the four tool buttons, the attachment
button and the preview's remove button.

    tools/gen_compose_images.py [output folder]      (default: resources/ of the repository)

Deterministic output: running it again changes no committed file.
"""
import os

from png_canvas import convert, for_each_scale, output_folder, rgba

SLATE = (46, 54, 66)
PAPER = (246, 245, 240)
INK = (236, 240, 245)
TOOL = (84, 96, 112)  # the tools lie on the writing paper


def write(path, width, height, draws, background="none"):
    args = []
    for fill, stroke, width_, shape in draws:
        args += ["-fill", fill, "-stroke", stroke, "-strokewidth", str(width_), "-draw", shape]
    convert(path, width, height, args, background)


def solid(color, shape, a=1.0):
    return (rgba(*color, a), "none", 0, shape)


def line(color, shape, width=2, a=1.0):
    return ("none", rgba(*color, a), width, shape)


def header_bg(path):
    # Dark slate with a lighter band at the top (title and buttons) and the writing paper on
    # the right; the counter sits on the slate at the lower left.
    w, h = 614, 200
    draws = []
    for y in range(44):
        t = y / 43
        c = tuple(int(v + (18 * (1 - t))) for v in SLATE)
        draws.append(solid(c, "line 0,%d %d,%d" % (y, w - 1, y)))
    draws.append(solid((0, 0, 0), "line 0,44 %d,44" % (w - 1), 0.35))
    draws.append(solid((0, 0, 0), "roundrectangle 63,53 607,193 6,6", 0.25))
    draws.append(solid(PAPER, "roundrectangle 64,54 606,192 6,6"))
    write(path, w, h, draws, background="rgb(%d,%d,%d)" % SLATE)


def pill(path, w, h, color, glyph):
    draws = [solid((0, 0, 0), "roundrectangle 0,1 %d,%d 6,6" % (w - 1, h - 1), 0.35),
             solid(color, "roundrectangle 0,0 %d,%d 6,6" % (w - 1, h - 2))]
    draws += glyph
    write(path, w, h, draws)


def close_btn(path):
    cx, cy = 26, 14
    pill(path, 53, 30, (78, 88, 102), [line(INK, "line %d,%d %d,%d" % (cx - 6, cy - 6, cx + 6, cy + 6), 3),
                                       line(INK, "line %d,%d %d,%d" % (cx - 6, cy + 6, cx + 6, cy - 6), 3)])


def send_btn(path, color):
    # A paper plane.
    pill(path, 50, 30, color, [solid(INK, "polygon 14,15 36,7 30,23"),
                               solid(color, "polygon 22,16 36,7 26,20", 0.6)])


def tool(path, glyph):
    draws = [solid(TOOL, "roundrectangle 2,2 41,41 8,8", 0.08),
             line(TOOL, "roundrectangle 2,2 41,41 8,8", 1, 0.30)]
    write(path, 44, 44, draws + glyph)


def at_glyph():
    return [line(TOOL, "circle 22,22 22,11", 3), solid(TOOL, "circle 22,22 22,17"),
            line(TOOL, "line 28,22 32,26", 3)]


def tag_glyph():
    return [line(TOOL, "line 18,12 15,32", 3), line(TOOL, "line 28,12 25,32", 3),
            line(TOOL, "line 12,18 33,18", 3), line(TOOL, "line 11,26 32,26", 3)]


def face_glyph():
    return [line(TOOL, "circle 22,22 22,11", 3), solid(TOOL, "circle 18,19 18,21"),
            solid(TOOL, "circle 26,19 26,21"), line(TOOL, "arc 15,20 29,30 20,160", 2)]


def camera_glyph():
    return [solid(TOOL, "roundrectangle 10,15 34,32 3,3"), solid(TOOL, "rectangle 17,12 26,15"),
            solid(PAPER, "circle 22,23 22,18"), solid(TOOL, "circle 22,23 22,21")]


def pic_btn(path):
    draws = [solid(INK, "roundrectangle 0,0 24,18 3,3"), solid((70, 120, 170), "rectangle 3,3 21,15"),
             solid((120, 190, 110), "polygon 3,15 10,8 15,13 18,10 21,15"), solid((250, 220, 90), "circle 17,6 17,7")]
    write(path, 25, 19, draws)


def remove_btn(path):
    w, h = 380, 40
    draws = [solid((200, 60, 55), "rectangle 0,0 %d,%d" % (w - 1, h - 1)),
             solid((0, 0, 0), "line 0,0 %d,0" % (w - 1), 0.2),
             # A bin: lid, body and its ribs.
             solid(INK, "rectangle 180,9 200,11"), solid(INK, "rectangle 186,7 194,9"),
             line(INK, "rectangle 182,13 198,31", 2), line(INK, "line 187,16 187,28", 2),
             line(INK, "line 193,16 193,28", 2)]
    write(path, w, h, draws)


def draw(out):
    """Every image of this generator, at the density being drawn."""
    header_bg(os.path.join(out, "write_textView_headerBg.png"))
    close_btn(os.path.join(out, "write_textView_closeBtn.png"))
    send_btn(os.path.join(out, "write_textView_sendBtn.png"), (222, 120, 40))
    send_btn(os.path.join(out, "write_textView_sendActive.png"), (176, 88, 24))
    tool(os.path.join(out, "write_textView_atBtn.png"), at_glyph())
    tool(os.path.join(out, "write_textView_tagBtn.png"), tag_glyph())
    tool(os.path.join(out, "write_textView_faceBtn.png"), face_glyph())
    tool(os.path.join(out, "write_textView_cameraBtn.png"), camera_glyph())
    pic_btn(os.path.join(out, "write_textView_picBtn.png"))
    remove_btn(os.path.join(out, "write_pic_removeBtn.png"))


def main():
    out = output_folder()
    for_each_scale(lambda: draw(out))


if __name__ == "__main__":
    main()
