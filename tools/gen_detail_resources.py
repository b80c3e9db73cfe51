#!/usr/bin/env python3
"""Draws the images of the post detail, the comment rows and the picture viewer (the header's
action buttons, the comment row background and reply button, the save button, the picture
placeholder) and the page's turning loading.gif, with ImageMagick's `convert`, into resources/.

    tools/gen_detail_resources.py [output folder]      (default: resources/ of the repository)

The output is deterministic, so running it again changes no committed file.
"""
import math
import os
import subprocess

from png_canvas import convert, for_each_scale, output_folder, rgba


def button(path, glyph, active):
    # A round 30-point button with a glyph; the active state is darker with a light glyph.
    face = rgba(70, 110, 170) if active else rgba(238, 240, 244)
    edge = rgba(40, 70, 120) if active else rgba(170, 176, 188)
    ink = rgba(255, 255, 255) if active else rgba(80, 90, 105)
    args = ["-fill", face, "-stroke", edge, "-strokewidth", "1", "-draw", "circle 15,15 15,1",
            "-fill", ink, "-stroke", "none"]
    for shape in glyph:
        args += ["-draw", shape]
    convert(path, 30, 30, args)


COMMENT = ["roundrectangle 8,9 22,18 3,3", "polygon 11,18 15,18 10,23"]
SHARE = ["polygon 8,20 8,14 17,14 17,10 23,16 17,22 17,18 11,18 11,20"]
FAV_ON = ["polygon 15,7 17.4,12.6 23,12.9 18.6,16.6 20.1,22.4 15,19.2 9.9,22.4 11.4,16.6 7,12.9 12.6,12.6"]
MORE = ["circle 9,15 9,13", "circle 15,15 15,13", "circle 21,15 21,13"]


def unfav(path, active):
    # The empty star: an outline only.
    face = rgba(70, 110, 170) if active else rgba(238, 240, 244)
    edge = rgba(40, 70, 120) if active else rgba(170, 176, 188)
    ink = rgba(255, 255, 255) if active else rgba(80, 90, 105)
    convert(path, 30, 30, ["-fill", face, "-stroke", edge, "-strokewidth", "1", "-draw", "circle 15,15 15,1",
                           "-fill", "none", "-stroke", ink, "-strokewidth", "1.5", "-draw", FAV_ON[0]])


def review_cell_bg(path):
    # Stretched from its 1-point left cap and 12-point top cap: a light row with a top line.
    convert(path, 3, 25, ["-fill", rgba(246, 247, 249), "-draw", "rectangle 0,0 2,24",
                          "-fill", rgba(214, 218, 226), "-draw", "line 0,0 2,0",
                          "-fill", rgba(255, 255, 255), "-draw", "line 0,1 2,1"])


def reply_button(path):
    convert(path, 54, 30, ["-fill", rgba(238, 240, 244), "-stroke", rgba(170, 176, 188),
                           "-draw", "roundrectangle 1,4 52,25 6,6",
                           "-fill", rgba(80, 90, 105), "-stroke", "none",
                           "-draw", "polygon 14,15 22,9 22,13 34,13 38,19 34,17 22,17 22,21"])


def save_button(path):
    # Dark, translucent, with a downward arrow into a tray.
    convert(path, 50, 50, ["-fill", rgba(0, 0, 0, 0.55), "-stroke", rgba(255, 255, 255, 0.6),
                           "-draw", "roundrectangle 2,2 47,47 8,8",
                           "-fill", rgba(255, 255, 255), "-stroke", "none",
                           "-draw", "polygon 21,11 29,11 29,24 35,24 25,34 15,24 21,24",
                           "-draw", "rectangle 12,37 38,40"])


def preload(path):
    # The placeholder of a picture that has not arrived: a grey frame with a landscape.
    convert(path, 200, 150, ["-fill", rgba(60, 62, 66), "-draw", "rectangle 0,0 199,149",
                             "-fill", rgba(100, 104, 110),
                             "-draw", "polygon 30,120 80,60 115,100 135,80 170,120",
                             "-draw", "circle 150,45 150,33"])


def loading_gif(path):
    # Eight frames of a turning ring of dots, 0.1 s each, looping.
    size, frames = 24, 8
    args = ["convert", "-delay", "10", "-loop", "0", "-dispose", "background"]
    for f in range(frames):
        draws = []
        for i in range(frames):
            angle = 2 * math.pi * i / frames
            x = 12 + 8 * math.cos(angle)
            y = 12 + 8 * math.sin(angle)
            shade = 60 + int(170 * ((i - f) % frames) / (frames - 1))
            draws += ["-fill", "rgb(%d,%d,%d)" % (shade, shade, shade),
                      "-draw", "circle %.2f,%.2f %.2f,%.2f" % (x, y, x + 2.2, y)]
        args += ["(", "-size", "%dx%d" % (size, size), "xc:white"] + draws + [")"]
    args += ["-strip", path]
    subprocess.run(args, check=True)


def draw(out):
    """Every image of this generator, at the density being drawn."""
    for name, glyph in (("comment", COMMENT), ("share", SHARE), ("fav", FAV_ON), ("more", MORE)):
        button(os.path.join(out, "weibo_article_%sBtn.png" % name), glyph, False)
        button(os.path.join(out, "weibo_article_%sActive.png" % name), glyph, True)
    unfav(os.path.join(out, "weibo_article_unfavBtn.png"), False)
    unfav(os.path.join(out, "weibo_article_unfavActive.png"), True)
    review_cell_bg(os.path.join(out, "weibo_review_cellBg.png"))
    reply_button(os.path.join(out, "weibo_review_replyBtn.png"))
    save_button(os.path.join(out, "gengral_image_saveBtn.png"))
    preload(os.path.join(out, "image_preload_default.png"))


def main():
    out = output_folder()
    for_each_scale(lambda: draw(out))
    # The page's own animation: one size, the page scales it.
    loading_gif(os.path.join(out, "loading.gif"))


if __name__ == "__main__":
    main()
