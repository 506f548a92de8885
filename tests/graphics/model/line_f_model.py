"""Reference model of the anti-aliased line walk of every mode.

Input on stdin: records of a header of 8 little-endian int32 values (mode, the clip rectangle
x1, y1, x2, y2, colour, width, height), then the end points as given to the line, four
little-endian doubles (px, py, qx, qy), then the bitmap's pixels (B, G, R, A). Output: the
pixels after the drawing, record after record. The ends are cut to the clip first: ordered
by x, one pass in x, one in y, intermediate values in extended precision; a non-finite end
draws nothing. Samples lie one pixel length apart, by repeated addition; each is shared over
its four pixels, which are blended one after the other.
"""
import math
import os
import struct
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from line_poly_model import Target, colour  # noqa: E402

EPS = float(np.float32(1.2e-38))


X = np.longdouble  # the clipper's intermediate precision (x87 extended)


def outcode(x, y, left, top, right, bottom):
    return (1 if x < left else 0) | (2 if x > right else 0) | (4 if y < top else 0) | (8 if y > bottom else 0)


def clip_line(left, top, right, bottom, px, py, qx, qy):
    """The cut end points (px <= qx), or None when nothing is left."""
    if not all(math.isfinite(v) for v in (px, py, qx, qy)):
        return None
    if left + 1e-50 >= right or top + 1e-50 >= bottom:
        return None
    if qx < px:
        px, py, qx, qy = qx, qy, px, py
    cp, cq = outcode(px, py, left, top, right, bottom), outcode(qx, qy, left, top, right, bottom)
    if cp & cq:
        return None
    c = cp | cq
    if c & 1:
        py = float(py + (X(qy) - py) * (X(left) - px) / (X(qx) - px))
        px = float(left)
    if c & 2:
        qy = float(qy - (X(qy) - py) * (X(qx) - right) / (X(qx) - px))
        qx = float(right)
    cp, cq = outcode(px, py, left, top, right, bottom), outcode(qx, qy, left, top, right, bottom)
    if cp & cq:
        return None
    c = cp | cq
    if c & 4:
        if py < top:
            px = float(px + (X(top) - py) * (X(qx) - px) / (X(qy) - py))
            py = float(top)
        else:
            qx = float(qx + (X(top) - qy) * (X(qx) - px) / (X(qy) - py))
            qy = float(top)
    if c & 8:
        if bottom < py:
            px = float(px - (X(qx) - px) * (X(py) - bottom) / (X(qy) - py))
            py = float(bottom)
        elif bottom < qy:
            qx = float(qx - (X(qx) - px) * (X(qy) - bottom) / (X(qy) - py))
            qy = float(bottom)
    return px, py, qx, qy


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
        ends = clip_line(float(clip[0]), float(clip[1]), float(clip[2]), float(clip[3]), px, py, qx, qy)
        if 1 <= mode <= 16 and ends is not None:
            walk(t, *ends, mode, col)
        out.append(t.p.astype(np.uint8).tobytes())
    sys.stdout.buffer.write(b''.join(out))


if __name__ == "__main__":
    main()
