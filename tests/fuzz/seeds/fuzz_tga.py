#!/usr/bin/python3
# Seeds for fuzz_tga: TGA files Pillow writes (grey, colour-mapped, true colour with and
# without alpha; plain and run-length), bottom-up and top-down, into the folder given.
import os
import sys

sys.dont_write_bytecode = True  # nothing written beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from images import pictures  # noqa: E402

out = sys.argv[1]
for name, image in pictures(1):
    forms = {"L": image.convert("L"), "P": image.convert("RGB").quantize(16), "RGB": image.convert("RGB"), "RGBA": image}
    for mode, picture in forms.items():
        for compression in (None, "tga_rle"):
            for orientation in (-1, 1):
                file = os.path.join(out, f"{name}-{mode}-{compression or 'raw'}-{orientation}.tga")
                picture.save(file, compression=compression, orientation=orientation)
