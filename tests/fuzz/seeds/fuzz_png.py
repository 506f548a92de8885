#!/usr/bin/python3
# Seeds for fuzz_png: PNG files Pillow writes in every colour type the reader expands
# (1-bit, grey, grey with alpha, palette with transparency, RGB, RGBA, 16-bit grey), plain and
# interlaced, into the folder given.
import os
import sys

sys.dont_write_bytecode = True  # nothing written beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from images import pictures  # noqa: E402

out = sys.argv[1]
for name, image in pictures(2):
    paletted = image.convert("RGB").quantize(8)
    paletted.info["transparency"] = 0
    forms = {
        "1": image.convert("1"),
        "L": image.convert("L"),
        "LA": image.convert("LA"),
        "P": paletted,
        "RGB": image.convert("RGB"),
        "RGBA": image,
        "I16": image.convert("I").point(lambda v: v * 257).convert("I;16"),
    }
    for mode, picture in forms.items():
        for interlace in (0, 1):
            file = os.path.join(out, f"{name}-{mode}-{interlace}.png")
            extra = {"transparency": 0} if mode == "P" else {}
            picture.save(file, optimize=False, interlace=interlace, **extra)
