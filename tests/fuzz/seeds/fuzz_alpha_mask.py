#!/usr/bin/python3
# Seeds for fuzz_alpha_mask: coverage masks of grey pictures Pillow draws, in the mask file's
# form (width, height, 12 reserved bytes; per 16 x 16 sector either state 0 and its uniform
# value or state 1 and 256 values; the terminator "MASK"), into the folder given.
import os
import struct
import sys

sys.dont_write_bytecode = True  # nothing written beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from images import pictures  # noqa: E402


def mask_file(grey):
    w, h = grey.size
    data = bytearray(struct.pack("<II", w, h) + bytes(12))
    for sy in range(0, h, 16):
        for sx in range(0, w, 16):
            values = [grey.getpixel((x, y)) if x < w and y < h else 0 for y in range(sy, sy + 16) for x in range(sx, sx + 16)]
            if len(set(values)) == 1:
                data += struct.pack("<II", 0, values[0])
            else:
                data += struct.pack("<I", 1) + bytes(values)
    return bytes(data + struct.pack("<I", 0x4B53414D))


out = sys.argv[1]
for name, image in pictures(3):
    grey = image.convert("L")
    flat = grey.point(lambda v: 255 if v > 127 else 0)
    for form, picture in (("grey", grey), ("flat", flat)):
        with open(os.path.join(out, f"{name}-{form}.mask"), "wb") as f:
            f.write(mask_file(picture))
