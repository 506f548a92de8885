"""Reference model of the anti-aliased circles, discs and rounded rectangles of every mode.

Input on stdin: records of a header of 12 little-endian int32 values (kind, mode, the clip
rectangle x1, y1, x2, y2 as the bitmap holds it, a, b, c, d, radius, colour) and then
width and height as two more int32, followed by the bitmap's pixels (B, G, R, A). Kinds:
0 outline circle at (a, b), 1 disc at (a, b), 2 rounded outline (a, b, c, d), 3 rounded fill.
Output: the pixels after the drawing, record after record. Every shape applies each pixel
once, so the pixels of a call are blended together.
"""
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from line_poly_model import Target, colour  # noqa: E402

f32 = np.float32


def root(v):
    return f32(math.sqrt(v))


def pair(r, i):
    s = root(r * r - i * i)
    o = int(float(s) + 1.0)
    e = f32(abs(o - float(s)))
    return o, int(255.0 - 255.0 * float(e))


def disc(r, dx, dy):
    d = root(dx * dx + dy * dy)
    t = f32(f32(r) - d)
    c = min(max(f32(t + f32(1.0)), f32(0.0)), f32(1.0))
    return int(255.0 * float(c))


def octant(r, emit):
    """emit(sx, a, sy, b, coverage) for the eight mirrors, outer before inner."""
    def mirrors(a, b, cov, n):
        pos = [(1, a, 1, b), (1, a, -1, b), (-1, a, 1, b), (-1, a, -1, b),
               (1, b, 1, a), (1, b, -1, a), (-1, b, 1, a), (-1, b, -1, a)]
        for m in pos[:n]:
            emit(*m, cov)
    i = 1
    o, w = pair(r, i)
    while o > i + 1:
        mirrors(i, o, w, 8)
        mirrors(i, o - 1, 255 - w, 8)
        i += 1
        o, w = pair(r, i)
    if o <= i:
        mirrors(i, o, w, 4)
    else:
        mirrors(i, o, w, 8)
        mirrors(i, o - 1, 255 - w, 4)


def circle(t, cx, cy, r, plots):
    if r < 0 or cx - r > t.r or cx + r < t.l or cy - r > t.b or cy + r < t.t:
        return
    def ap(x, y, c):
        if t.inside(x, y):
            plots.append((x, y, c))
    if r == 0:
        ap(cx, cy, 255)
        return
    for x, y in ((cx, cy + r), (cx, cy - r), (cx + r, cy), (cx - r, cy)):
        ap(x, y, 255)
    octant(r, lambda sx, a, sy, b, c: ap(cx + sx * a, cy + sy * b, c))


def fill_circle(t, cx, cy, r, plots):
    if r <= 0 or cx - r > t.r or cx + r < t.l or cy - r > t.b or cy + r < t.t:
        return
    first, last = max(-r, t.t - cy), min(r, t.b - cy)
    for dy in range(first, last + 1):
        u = float(f32(abs(dy)))
        q = f32(r * r - (u - 0.5) ** 2)
        if q < 0:
            continue
        h = int(float(root(float(q))) + 0.5)
        lo, hi = max(-h, t.l - cx), min(h, t.r - cx)
        # The first row above the centre and the last row carry their own coverage in every
        # pixel; the others only at their two ends.
        per_pixel = (dy == first and first < 0) or dy == last
        for dx in range(lo, hi + 1):
            cov = disc(r, dx, dy) if per_pixel or dx in (lo, hi) else 255
            plots.append((cx + dx, cy + dy, cov))


def corner_radius(x1, y1, x2, y2, radius):
    hw, hh = int((x2 - x1) / 2), int((y2 - y1) / 2)
    m = min(hw, hh)
    return m if radius >= m else radius


def rect_outline(t, x1, y1, x2, y2, mode, col):
    """The plain outline: top row, bottom row (the same row again when one high), then the
    columns strictly between them; each part blended on its own."""
    if x2 < x1 or y2 < y1:
        return
    for y in (y1, y2):
        t.put([(x, y, 255) for x in range(x1, x2 + 1) if t.inside(x, y)], mode, col)
    for x in (x1, x2):
        t.put([(x, y, 255) for y in range(y1 + 1, y2) if t.inside(x, y)], mode, col)


def rect_fill(t, x1, y1, x2, y2, plots):
    for y in range(max(y1, t.t), min(y2, t.b) + 1):
        for x in range(max(x1, t.l), min(x2, t.r) + 1):
            plots.append((x, y, 255))


def round_outline(t, x1, y1, x2, y2, radius, plots, mode, col):
    r = corner_radius(x1, y1, x2, y2, radius)
    if r <= 0:
        rect_outline(t, x1, y1, x2, y2, mode, col)
        return
    L, R, T, B = x1 + r, x2 - r, y1 + r, y2 - r
    def ap(x, y, c):
        if t.inside(x, y):
            plots.append((x, y, c))
    for x in range(L, R):
        ap(x, y1, 255)
        ap(x, y2, 255)
    for y in range(T, B):
        ap(x1, y, 255)
        ap(x2, y, 255)
    for x, y in ((R, y2), (R, y1), (x2, B), (x1, B)):
        ap(x, y, 255)
    octant(r, lambda sx, a, sy, b, c: ap((R if sx > 0 else L) + sx * a, (B if sy > 0 else T) + sy * b, c))


def round_fill(t, x1, y1, x2, y2, radius, plots):
    r = corner_radius(x1, y1, x2, y2, radius)
    if r <= 0:
        rect_fill(t, x1, y1, x2, y2, plots)
        return
    L, R, T, B = x1 + r, x2 - r, y1 + r, y2 - r
    rect_fill(t, L, y1, R - 1, T - 1, plots)
    rect_fill(t, L, B, R - 1, y2, plots)
    rect_fill(t, x1, T, x2, B - 1, plots)
    for dy in range(-r, r + 1):
        y = T + dy if dy < 0 else B + dy
        if y < t.t or y > t.b:
            continue
        v = f32(f32(abs(dy)) - f32(0.5))
        q = f32(r * r - float(f32(v * v)))
        c = int(float(root(float(q))) + float(f32(0.99)))
        def ap(x, cov):
            if t.l <= x <= t.r:
                plots.append((x, y, cov))
        if abs(dy) == r:
            for dx in range(-c, 0):
                ap(L + dx, disc(r, dx, dy))
            for dx in range(0, c + 1):
                ap(R + dx, disc(r, dx, dy))
        else:
            ap(L - c, disc(r, -c, dy))
            for x in range(L - c + 1, L):
                ap(x, 255)
            for x in range(R, R + c):
                ap(x, 255)
            ap(R + c, disc(r, c, dy))


def main():
    data = sys.stdin.buffer.read()
    pos, out = 0, []
    while pos < len(data):
        h = [int(v) for v in np.frombuffer(data, dtype='<i4', count=14, offset=pos)]
        pos += 56
        kind, mode, clip = h[0], h[1], h[2:6]
        a, b, c, d, radius, col, width, height = h[6], h[7], h[8], h[9], h[10], colour(h[11] & 0xFFFFFFFF), h[12], h[13]
        size = width * height * 4
        px = np.frombuffer(data, dtype=np.uint8, count=size, offset=pos).reshape(height, width, 4).astype(np.int64)
        pos += size
        t = Target(px, clip)
        plots = []
        if 1 <= mode <= 16:
            [lambda: circle(t, a, b, radius, plots), lambda: fill_circle(t, a, b, radius, plots),
             lambda: round_outline(t, a, b, c, d, radius, plots, mode, col), lambda: round_fill(t, a, b, c, d, radius, plots)][kind]()
            assert len(set((x, y) for x, y, _ in plots)) == len(plots)
            t.put(plots, mode, col)
        out.append(t.p.astype(np.uint8).tobytes())
    sys.stdout.buffer.write(b''.join(out))


if __name__ == "__main__":
    main()
