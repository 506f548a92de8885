#!/usr/bin/env python3
# The signal-generator viewer's drawing modelled with numpy from the generator's table: the
# zero line, the area columns toward it and the curve, compared with the painted bitmap.
# Pixels near the anti-aliased curve are only checked for being touched; all others exactly.
import struct
import sys

import numpy as np


def blend(pixels, ys, xs, colour, w):
    # Alphablend: every channel but alpha mixed by w with 255 - w as the complement.
    for ch in range(3):
        d = pixels[ys, xs, ch].astype(np.int32)
        pixels[ys, xs, ch] = ((int(colour[ch]) * w + d * (255 - w)) >> 8).astype(np.uint8)


def main(path):
    data = open(path, 'rb').read()
    x1, y1, x2, y2, cb, cg, cr, ca, bb, bg, br, ba, W, H = struct.unpack_from('<14i', data, 0)
    off = 14 * 4
    table = np.frombuffer(data, dtype='<f4', count=8193, offset=off).astype(np.float64)
    off += 8193 * 4
    got = np.frombuffer(data, dtype=np.uint8, count=W * H * 4, offset=off).reshape(H, W, 4)
    expect = np.zeros((H, W, 4), dtype=np.uint8)
    expect[:, :] = (bb, bg, br, ba)
    either = np.zeros((H, W), dtype=bool)
    near_curve = np.zeros((H, W), dtype=bool)
    curve_rows = []
    if x2 >= x1 and y2 >= y1:
        colour = (cb, cg, cr)
        curve_w = ((ca + 1) * 200) >> 8
        area_w = ((ca + 1) * 100) >> 8
        zero_w = ((ca + 1) * 80) >> 8
        left, top, right, bottom = x1 + 1, y1 + 1, x2 - 1, y2 - 1
        yc = (top + bottom) // 2
        xs = np.arange(left + 4, right - 4 + 1)
        if len(xs):
            blend(expect, np.full(len(xs), yc), xs, colour, zero_w)
            either[yc, right - 4] = True
        elif left + 4 == right - 4 + 1 or left + 4 > right - 4:
            # A line drawn backwards or of one pixel: its end pixels may go either way.
            for x in (left + 4, right - 4):
                if 0 <= x < W and 0 <= yc < H:
                    either[yc, x] = True
        w = right - left - 7
        a = (bottom - top - 7) // 2
        if w > 0 and a > 0:
            b = bottom - 4
            pts = [(left + 4, b - (a + table[0] * a))]
            for x in range(left + 4, right - 4 + 1):
                p = (x - left - 4) / w
                at = p * 8192
                whole = np.trunc(at)
                i = int(whole) & 8191
                f = at - whole
                s = table[i] * (1 - f) + table[i + 1] * f
                y = b - (a + s * a)
                Y = int(np.floor(y)) + (1 if y - np.floor(y) >= 0.5 else 0)
                lo, hi = min(Y, yc), max(Y, yc)
                rows = np.arange(lo, hi + 1)
                blend(expect, rows, np.full(len(rows), x), colour, area_w)
                pts.append((x, y))
                curve_rows.append((x, y))
            yy, xx = np.mgrid[0:H, 0:W]
            for (ax, ay), (bx, by) in zip(pts[:-1], pts[1:]):
                dx, dy = bx - ax, by - ay
                L2 = dx * dx + dy * dy
                t = np.clip(((xx - ax) * dx + (yy - ay) * dy) / L2, 0, 1) if L2 > 0 else np.zeros_like(xx, float)
                d = np.hypot(xx - (ax + t * dx), yy - (ay + t * dy))
                near_curve |= d < 1.75
    diff = np.any(expect != got, axis=2)
    bad = diff & ~either & ~near_curve
    failures = int(bad.sum())
    if failures:
        ys, xs = np.nonzero(bad)
        for y, x in list(zip(ys, xs))[:10]:
            print(f'pixel ({x}, {y}): got {tuple(got[y, x])} expected {tuple(expect[y, x])}')
        print(f'{failures} pixels differ from the model')
    # The curve marks every column: the pixel at its height differs from the curveless model.
    # The anti-aliased line leaves out its last end point, as lines here do.
    missing = 0
    for x, y in curve_rows[:-1]:
        Y = int(np.floor(y + 0.5))
        if 0 <= Y < H and not np.any(got[Y, x] != expect[Y, x]):
            missing += 1
            print(f"column {x} row {Y} curve {y}")
    if missing:
        print(f'{missing} columns without the curve')
    print(f'checked {int((~near_curve & ~either).sum())} exact pixels, {len(curve_rows)} columns')
    return 1 if failures or missing else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
