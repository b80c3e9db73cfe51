#!/usr/bin/env python3
"""Draws the channel grid's button backgrounds (normal and highlighted) with ImageMagick's
`convert` into resources/.

    tools/gen_channel_resources.py [output folder]      (default: resources/ of the repository)

The output is deterministic, so running it again changes no committed file.
"""
import os

from png_canvas import convert, for_each_scale, output_folder, rgba

WIDTH, HEIGHT = 134, 153
# The channel's picture lies at (17, 17), 100 x 100; its title in the band from y 124.
PICTURE = (17, 17, 116, 116)


def card(path, face_top, face_bottom, rim, well):
    args = []
    # A soft shadow below and to the sides, then the card with a vertical gradient face.
    for i, a in enumerate([0.05, 0.08, 0.12]):
        args += ["-fill", rgba(0, 0, 0, a), "-stroke", "none",
                 "-draw", "roundrectangle %d,%d %d,%d 9,9" % (2 - i + 1, 3 - i + 1, WIDTH - 3 + i, HEIGHT - 2 + i)]
    args += ["(", "-size", "%dx%d" % (WIDTH - 6, HEIGHT - 7), "gradient:%s-%s" % (face_top, face_bottom),
             "(", "-size", "%dx%d" % (WIDTH - 6, HEIGHT - 7), "xc:none", "-fill", "white",
             "-draw", "roundrectangle 0,0 %d,%d 8,8" % (WIDTH - 7, HEIGHT - 8), ")",
             "-compose", "DstIn", "-composite", ")",
             "-compose", "Over", "-geometry", "+3+2", "-composite"]
    args += ["-fill", "none", "-stroke", rim, "-draw", "roundrectangle 3,2 %d,%d 8,8" % (WIDTH - 4, HEIGHT - 6)]
    # A light line along the top inside the rim.
    args += ["-stroke", rgba(255, 255, 255, 0.9), "-draw", "line 10,3 %d,3" % (WIDTH - 11)]
    # The well the picture sits in: a frame one point outside it.
    x0, y0, x1, y1 = PICTURE
    args += ["-fill", well, "-stroke", rgba(0, 0, 0, 0.18),
             "-draw", "rectangle %d,%d %d,%d" % (x0 - 2, y0 - 2, x1 + 2, y1 + 2)]
    # The band under the picture that holds the title, split off by a faint line.
    args += ["-stroke", rgba(0, 0, 0, 0.08), "-draw", "line 12,%d %d,%d" % (y1 + 5, WIDTH - 13, y1 + 5)]
    convert(path, WIDTH, HEIGHT, args)


def draw(out):
    """Every image of this generator, at the density being drawn."""
    card(os.path.join(out, "channel_table_cellBg.png"), rgba(255, 255, 255), rgba(236, 238, 242),
         rgba(196, 201, 209), rgba(246, 247, 249))
    card(os.path.join(out, "channel_table_cellActive.png"), rgba(226, 238, 253), rgba(196, 218, 246),
         rgba(110, 150, 210), rgba(232, 240, 252))


def main():
    out = output_folder()
    for_each_scale(lambda: draw(out))


if __name__ == "__main__":
    main()
