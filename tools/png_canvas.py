"""What the image generators share: colours in convert's notation, the output folder, and a PNG
writer whose output is deterministic (no random state, no dates or other variable chunks), so
running a generator again changes no committed file."""
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def rgba(r, g, b, a=1.0):
    return "rgba(%d,%d,%d,%.4f)" % (r, g, b, max(0.0, min(1.0, a)))


def output_folder():
    """The folder given on the command line, else resources/ of the repository (made if missing)."""
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "resources")
    os.makedirs(out, exist_ok=True)
    return out


def convert(path, width, height, args, background="none"):
    """Runs ImageMagick's convert with `args` on a canvas of the given size and writes a PNG."""
    command = ["convert", "-size", "%dx%d" % (width, height), "xc:" + background] + list(args)
    # No dates or other variable chunks, so the bytes only change when the drawing does.
    command += ["-strip", "-define", "png:exclude-chunks=date,time", "PNG32:" + path]
    subprocess.run(command, check=True)
