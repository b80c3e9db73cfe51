#!/usr/bin/env python3
"""Draws the list panels' own images (title bar, pull arrow, cell backgrounds, avatar frame,
picture frame and placeholders, quote bubble) with ImageMagick's `convert`, and writes the three
short list sounds with Python's wave module, into resources/.

    tools/gen_list_resources.py [output folder]      (default: resources/ of the repository)

The output is deterministic (no random state, no time stamps), so running it again changes no
committed file.
"""
import math
import os
import struct
import wave

from png_canvas import convert, for_each_scale, output_folder, rgba


def write(path, width, height, draws, background="none", extra=()):
    """Draws a list of (fill, stroke, shape) draws on a canvas of the given size."""
    args = []
    for fill, stroke, shape in draws:
        args += ["-fill", fill, "-stroke", stroke or "none", "-draw", shape]
    convert(path, width, height, args + list(extra), background)


def rows(width, height, color_of_y):
    return [(color_of_y(y), None, "line 0,%d %d,%d" % (y, width - 1, y)) for y in range(height)]


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def header_bg(path):
    # The stack title bar: a light metal gradient with a bright top line and a darker bottom
    # line, so black titles with a white shadow read well. Stretched to the panel's width.
    width, height = 8, 35
    top, bottom = (246, 247, 249), (214, 218, 224)

    def color(y):
        if y == 0:
            return rgba(255, 255, 255)
        if y == height - 1:
            return rgba(160, 166, 176)
        return rgba(*mix(top, bottom, y / (height - 2)))
    write(path, width, height, rows(width, height, color))


def blue_arrow(path):
    # Points up in its own orientation (the release direction); shown turned at rest.
    width, height = 26, 60
    blue, dark = rgba(52, 110, 196), rgba(30, 70, 140)
    shaft = "rectangle 9,20 16,58"
    head = "polygon 13,1 25,22 1,22"
    write(path, width, height, [(blue, dark, head), (blue, dark, shaft),
                                (rgba(120, 170, 235), None, "line 11,22 11,56")])


def cell_bg(path, top, bottom, line):
    # Caps 1 / 12: the column at x 1 and the row at y 12 stretch. A faint gradient in the first
    # rows, a flat middle, a separator along the bottom edge.
    width, height = 3, 26

    def color(y):
        if y == height - 1:
            return rgba(*line)
        if y == height - 2:
            return rgba(255, 255, 255)
        if y <= 12:
            return rgba(*mix(top, bottom, y / 12))
        return rgba(*bottom)
    write(path, width, height, rows(width, height, color))


def avatar_shadow(path):
    # A 50 x 50 frame over the 46 x 46 avatar (inset 2, 1): soft shade outside, thin light rim.
    size = 50
    draws = []
    for i, a in enumerate([0.06, 0.10, 0.16]):
        draws.append(("none", rgba(0, 0, 0, a), "roundrectangle %d,%d %d,%d 5,5" % (i, i, size - 1 - i, size - 1 - i)))
    draws.append(("none", rgba(255, 255, 255, 0.9), "roundrectangle 2,1 47,46 3,3"))
    draws.append(("none", rgba(0, 0, 0, 0.25), "roundrectangle 1,0 48,47 4,4"))
    write(path, size, size, draws)


def pic_bg(path):
    # A white card behind the 80 x 80 thumbnail, which lies at (8, 26) inside the 105 x 118 frame,
    # with a strip of tape holding it at the top.
    width, height = 105, 118
    draws = []
    for i, a in enumerate([0.05, 0.08, 0.12]):
        draws.append((rgba(0, 0, 0, a), None, "roundrectangle %d,%d %d,%d 4,4" % (3 - i, 19 - i + 2, 101 + i, 114 + i)))
    draws.append((rgba(255, 255, 255), rgba(205, 208, 214), "rectangle 4,20 100,112"))
    draws.append((rgba(240, 236, 214, 0.85), rgba(210, 204, 176, 0.8), "polygon 34,10 72,14 70,30 32,26"))
    write(path, width, height, draws)


def thumb_default(path):
    # The avatar placeholder: a grey head and shoulders on a light tile.
    size = 50
    grey = rgba(178, 184, 192)
    draws = [
        (rgba(232, 235, 239), rgba(208, 212, 218), "rectangle 0,0 49,49"),
        (grey, None, "circle 25,19 25,9"),
        (grey, None, "ellipse 25,48 18,15 180,360"),
    ]
    write(path, size, size, draws)


def pic_ico(path):
    # The thumbnail placeholder: a framed landscape with sun and hills.
    size = 80
    draws = [
        (rgba(238, 240, 243), rgba(200, 205, 212), "rectangle 0,0 79,79"),
        (rgba(250, 250, 251), rgba(180, 186, 194), "rectangle 16,22 63,57"),
        (rgba(246, 196, 80), None, "circle 52,31 52,26"),
        (rgba(140, 170, 120), None, "polygon 17,56 30,38 40,50 47,43 62,56"),
    ]
    write(path, size, size, draws)


def quote_bg(path):
    # The quoted post's bubble, caps 20 / 20: the pointer at the top left lies within the caps,
    # so only the plain middle stretches.
    width, height = 41, 41
    fill, edge = rgba(240, 242, 245), rgba(206, 211, 218)
    draws = [
        (fill, edge, "roundrectangle 0,7 40,40 6,6"),
        (fill, edge, "polygon 9,8 14,1 19,8"),
        (fill, None, "line 10,8 18,8"),
    ]
    write(path, width, height, draws)


# Sounds: 16-bit mono, 22050 Hz, a few tens of milliseconds.
RATE = 22050


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.setcomptype("NONE", "not compressed")
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767 * 0.6)) for s in samples))


def noise(n, seed):
    # A fixed linear congruential sequence, so the bytes never change between runs.
    state = seed
    out = []
    for _ in range(n):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        out.append(state / 0x3FFFFFFF - 1.0)
    return out


def psst(path, seconds, seed, bright):
    # A short breathy hiss: noise through a one-pole filter, quick rise, slow fall.
    n = int(RATE * seconds)
    raw = noise(n, seed)
    out, last = [], 0.0
    for i, s in enumerate(raw):
        last = last + bright * (s - last)
        t = i / n
        env = min(1.0, t / 0.15) * (1 - t) ** 2
        out.append((s - last) * env)
    write_wav(path, out)


def pop(path):
    # A soft pop: a falling sine with a fast decay.
    n = int(RATE * 0.08)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        freq = 900 - 5000 * t
        phase += 2 * math.pi * max(freq, 200) / RATE
        out.append(math.sin(phase) * math.exp(-t * 55) * min(1.0, i / 40))
    write_wav(path, out)


def draw(out):
    """Every image of this generator, at the density being drawn."""
    header_bg(os.path.join(out, "gengral_header_bg.png"))
    blue_arrow(os.path.join(out, "blueArrow.png"))
    cell_bg(os.path.join(out, "gengral_cellBg.png"), (255, 255, 255), (247, 248, 250), (222, 225, 230))
    cell_bg(os.path.join(out, "gengral_cellActive_bg.png"), (214, 230, 250), (196, 218, 246), (160, 186, 220))
    avatar_shadow(os.path.join(out, "gengral_avatarShadow.png"))
    pic_bg(os.path.join(out, "gengral_picBg.png"))
    thumb_default(os.path.join(out, "thumb_default.png"))
    pic_ico(os.path.join(out, "gengral_picIco.png"))
    quote_bg(os.path.join(out, "gengral_quoteBg.png"))


def main():
    out = output_folder()
    for_each_scale(lambda: draw(out))
    psst(os.path.join(out, "psst1.wav"), 0.12, 7, 0.35)
    psst(os.path.join(out, "psst2.wav"), 0.18, 11, 0.2)
    pop(os.path.join(out, "pop.wav"))


if __name__ == "__main__":
    main()
