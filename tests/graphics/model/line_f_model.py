"""Reference model of the anti-aliased line walk of every mode.

Input on stdin: records of a header of 8 little-endian int32 values (mode, the clip rectangle
x1, y1, x2, y2, colour, width, height), then the clipped end points as four little-endian
doubles (px, py, qx, qy, with px <= qx; the clipper is checked on its own), then the
bitmap's pixels (B, G, R, A). Output: the pixels after the drawing, record after record.
Samples lie one pixel length apart, by repeated addition; each is shared over its four
pixels, which are blended one after the other.
"""
import math
import os
import struct
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from line_poly_model import Target, colour  # noqa: E402

EPS = float(np.float32(1.2e-38))


def walk(t, px, py, qx, qy, mode, col):
    dx, dy = qx - px, qy - py
    length = math.sqrt(dx * dx + dy * dy)
    ux, uy = 1.0, 0.0
    if length != 0.0:
        inv = 1.0 / length
        ux, uy = inv * dx, inv * dy

    def splat(x, y):
        c, f = math.trunc(x), math.trunc(y)
        fx, fy = math.trunc((x - c) * 255.0), math.trunc((y - f) * 255.0)
        for X, Y, w in ((c + 1, f + 1, ((fx + 1) * fy) >> 8), (c + 1, f, ((fx + 1) * (255 - fy)) >> 8),
                        (c, f + 1, ((256 - fx) * fy) >> 8), (c, f, ((256 - fx) * (255 - fy)) >> 8)):
            if w and t.inside(X, Y):
                t.put([(X, Y, w)], mode, col)

    if abs(ux) < 0.001:
        if qy >= py:
            x, y, sx, sy, limit = px, py, ux, uy, qy + EPS
        else:
            x, y, sx, sy, limit = qx, qy, -ux, -uy, py + EPS
        while y <= limit:
            splat(x, y)
            x += sx
            y += sy
    else:
        x, y, limit = px, py, qx + EPS
        while x <= limit:
            splat(x, y)
            x += ux
            y += uy


def main():
    data = sys.stdin.buffer.read()
    pos, out = 0, []
    while pos < len(data):
        h = [int(v) for v in np.frombuffer(data, dtype='<i4', count=8, offset=pos)]
        pos += 32
        mode, clip, col, width, height = h[0], h[1:5], colour(h[5] & 0xFFFFFFFF), h[6], h[7]
        px, py, qx, qy = struct.unpack_from('<4d', data, pos)
        pos += 32
        size = width * height * 4
        pix = np.frombuffer(data, dtype=np.uint8, count=size, offset=pos).reshape(height, width, 4).astype(np.int64)
        pos += size
        t = Target(pix, clip)
        if 1 <= mode <= 16 and not math.isnan(px):
            walk(t, px, py, qx, qy, mode, col)
        out.append(t.p.astype(np.uint8).tobytes())
    sys.stdout.buffer.write(b''.join(out))


if __name__ == "__main__":
    main()
