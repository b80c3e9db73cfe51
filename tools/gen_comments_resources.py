#!/usr/bin/env python3
"""Draws the images of the received-comments rows (the reply button, normal and pressed) with
ImageMagick's `convert`, into resources/.

    tools/gen_comments_resources.py [output folder]      (default: resources/ of the repository)

The output is deterministic, so running it again changes no committed file.
"""
import os

from png_canvas import convert, for_each_scale, output_folder, rgba


def reply_button(path, active):
    # A round 35-point button with a speech bubble; pressed, it is darker with a light bubble.
    face = rgba(70, 110, 170) if active else rgba(240, 242, 246)
    edge = rgba(40, 70, 120) if active else rgba(168, 175, 188)
    ink = rgba(255, 255, 255) if active else rgba(78, 92, 112)
    convert(path, 35, 35, ["-fill", face, "-stroke", edge, "-strokewidth", "1", "-draw", "circle 17.5,17.5 17.5,2",
                           "-fill", ink, "-stroke", "none",
                           "-draw", "roundrectangle 9,10 26,21 4,4",
                           "-draw", "polygon 13,20 18,20 11,27",
                           "-fill", face,
                           "-draw", "circle 13,15.5 13,14.3", "-draw", "circle 17.5,15.5 17.5,14.3",
                           "-draw", "circle 22,15.5 22,14.3"])


def draw(out):
    """Every image of this generator, at the density being drawn."""
    reply_button(os.path.join(out, "comment_cell_cmtBtn.png"), False)
    reply_button(os.path.join(out, "comment_cell_cmtActive.png"), True)


def main():
    out = output_folder()
    for_each_scale(lambda: draw(out))


if __name__ == "__main__":
    main()
