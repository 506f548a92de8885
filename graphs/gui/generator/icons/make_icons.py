#!/usr/bin/env python3
# Draws the generator editor's two mode icons as 32 x 32 alpha masks (four 16 x 16 sectors,
# each stored as a block): a wave for the shape mode, a row of falling bars for the harmonics.
import math
import struct
import sys

SIZE = 32


def wave():
    cover = [[0] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            c = 15.5 - 11.0 * math.sin(2 * math.pi * (x + 0.5) / SIZE)
            d = abs(y + 0.5 - c)
            cover[y][x] = max(0, min(255, int(round(255 * (2.2 - d) / 1.2)))) if d < 2.2 else 0
    return cover


def bars():
    cover = [[0] * SIZE for _ in range(SIZE)]
    for k in range(6):
        height = int(28 / (k + 1)) + 2
        for x in range(2 + 5 * k, 5 + 5 * k):
            for y in range(30 - height, 30):
                cover[y][x] = 255
    for x in range(1, 31):
        cover[30][x] = 160
    return cover


def mask_bytes(cover):
    out = bytearray(struct.pack('<II', SIZE, SIZE) + bytes(12))
    for sy in range(2):
        for sx in range(2):
            out += struct.pack('<I', 1)
            for y in range(16):
                for x in range(16):
                    out.append(cover[sy * 16 + y][sx * 16 + x])
    out += struct.pack('<I', 0x4B53414D)
    assert len(out) == 1064
    return bytes(out)


if __name__ == '__main__':
    folder = sys.argv[1] if len(sys.argv) > 1 else '.'
    for name, cover in (('ModeShape.zumask', wave()), ('ModeHarmonics.zumask', bars())):
        with open(f'{folder}/{name}', 'wb') as f:
            f.write(mask_bytes(cover))
