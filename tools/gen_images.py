#!/usr/bin/env python3
"""Draws the shell's own images (background tile, compose shadow, panel shadows, stack-edge strip)
into resources/ with ImageMagick's `convert`.

    tools/gen_images.py [output folder]      (default: resources/ of the repository)

The output is deterministic (no random state, no time stamps in the PNGs), so running it again
changes no committed file.
"""
import os

from png_canvas import convert, for_each_scale, output_folder, rgba


def write(path, width, height, draws, background="none"):
    """Draws a list of -draw primitives (fill, shape) on a canvas of the given size."""
    args = []
    for fill, shape in draws:
        args += ["-fill", fill, "-draw", shape]
    convert(path, width, height, args, background)


def columns(height, alpha_of_x, width, color=(0, 0, 0)):
    """One full-height line per column with the alpha the function gives for that column."""
    return [(rgba(*color, alpha_of_x(x)), "line %d,0 %d,%d" % (x, x, height - 1))
            for x in range(width)]


def screen_bg(path):
    # A dark woven tile: each row and each column gets a slightly different shade, taken from a
    # fixed sequence, so the pattern repeats without visible seams.
    size = 64
    base = (52, 57, 64)
    shades = [((i * 37 + 11) % 17 - 8) / 100.0 for i in range(size)]
    draws = []
    for y in range(size):
        a = shades[y]
        color = (255, 255, 255) if a > 0 else (0, 0, 0)
        draws.append((rgba(*color, abs(a)), "line 0,%d %d,%d" % (y, size - 1, y)))
    for x in range(0, size, 2):
        a = shades[(x * 7) % size] * 0.6
        color = (255, 255, 255) if a > 0 else (0, 0, 0)
        draws.append((rgba(*color, abs(a)), "line %d,0 %d,%d" % (x, x, size - 1)))
    write(path, size, size, draws, background="rgb(%d,%d,%d)" % base)


def write_shadow_top(path):
    # Cast by the top edge of the sliding layout onto the compose panel above it: the view is
    # 31 high, its row 25 is the layout's top edge. Dark just above that edge, fading upwards;
    # a thin light line just below it. Stretched sideways at column 20.
    width, height, edge = 41, 31, 25
    draws = []
    for y in range(height):
        if y < edge:
            t = (y + 1) / edge
            draws.append((rgba(0, 0, 0, 0.55 * t * t), "line 0,%d %d,%d" % (y, width - 1, y)))
        else:
            t = (y - edge) / (height - edge)
            draws.append((rgba(255, 255, 255, 0.12 * (1 - t)), "line 0,%d %d,%d" % (y, width - 1, y)))
    write(path, width, height, draws)


def sidebar_shadow(path):
    # The first panel's shadow: 41 wide, its last 5 columns lie over the panel's own left edge.
    width, height, edge = 41, 12, 36

    def alpha(x):
        if x < edge:
            t = (x + 1) / edge
            return 0.42 * t ** 2.2
        return 0.16 * (1 - (x - edge) / (width - edge))
    write(path, width, height, columns(height, alpha, width))


def sidebar_shadow3(path):
    # A later panel's shadow over its left neighbour: 227 wide, ending at the panel's left edge.
    width, height = 227, 5

    def alpha(x):
        t = (x + 1) / width
        return 0.38 * t ** 3.0
    write(path, width, height, columns(height, alpha, width))


def stack_strip(path, edges):
    # The stack-edge strip: page edges of the panels parked under the left one. `edges` are the
    # columns of the visible page edges, left to right; a soft shade runs into each of them.
    width, height = 41, 48
    draws = []
    shade = [0.0] * width
    for e in edges:
        for x in range(max(0, e - 10), e):
            shade[x] = max(shade[x], 0.30 * ((x - (e - 10) + 1) / 10) ** 2)
    draws += columns(height, lambda x: shade[x], width)
    for e in edges:
        draws.append((rgba(236, 238, 241, 1.0), "line %d,0 %d,%d" % (e, e, height - 1)))
        draws.append((rgba(150, 156, 165, 1.0), "line %d,0 %d,%d" % (e + 1, e + 1, height - 1)))
    write(path, width, height, draws)


def draw(out):
    """Every image of this generator, at the density being drawn."""
    screen_bg(os.path.join(out, "screen_bg.png"))
    write_shadow_top(os.path.join(out, "write_shadowTop.png"))
    sidebar_shadow(os.path.join(out, "gengral_sidebar_shadow.png"))
    # Two panels parked: one page edge shows; three or more: two edges.
    stack_strip(os.path.join(out, "gengral_sidebar_shadow1.png"), [31])
    stack_strip(os.path.join(out, "gengral_sidebar_shadow2.png"), [25, 31])
    sidebar_shadow3(os.path.join(out, "gengral_sidebar_shadow3.png"))


def main():
    out = output_folder()
    for_each_scale(lambda: draw(out))


if __name__ == "__main__":
    main()
