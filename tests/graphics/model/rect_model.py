"""Reference model of the spans, filled rectangles, outlines and gradients of every blend mode.

Input on stdin: records of a header of 16 little-endian int32 values (kind, mode, the clip
rectangle x1, y1, x2, y2 as the bitmap holds it, a, b, c, d, colour 1, colour 2, direction,
width, height, unused) followed by the bitmap's pixels (B, G, R, A, row after row). Kinds:
0 horizontal span (xa = a, y = b, xb = c), 1 vertical span (x = a, ya = b, yb = c), 2 filled
rectangle, 3 outline, 4 gradient, each rectangle (a, b, c, d) inclusive. Output: the pixels
after the drawing, record after record. The per-pixel arithmetic is blend_model's.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from blend_model import blend  # noqa: E402


def colour(v):
    return [(v >> (8 * i)) & 255 for i in range(4)]


class Target:
    def __init__(self, pixels, clip):
        self.p = pixels
        self.cx1, self.cy1, self.cx2, self.cy2 = clip

    def solid(self, ys, xs, mode, c):
        """The mode at full coverage on the pixels (ys, xs); the weight is the colour's alpha."""
        if len(ys) == 0:
            return
        d = [self.p[ys, xs, k] for k in range(4)]
        s = [np.full(len(ys), c[k], dtype=np.int64) for k in range(4)]
        w = np.full(len(ys), (255 * (c[3] + 1)) >> 8, dtype=np.int64)
        out = blend(mode, d, s, w)
        for k in range(4):
            self.p[ys, xs, k] = out[k]

    def hspan(self, xa, y, xb, mode, c):
        if y < self.cy1 or y > self.cy2:
            return
        lo, hi = max(min(xa, xb), self.cx1), min(max(xa, xb), self.cx2)
        if lo > hi:
            return
        xs = np.arange(lo, hi + 1)
        self.solid(np.full(len(xs), y), xs, mode, c)

    def vspan(self, x, ya, yb, mode, c):
        if x < self.cx1 or x > self.cx2:
            return
        lo, hi = max(min(ya, yb), self.cy1), min(max(ya, yb), self.cy2)
        if lo > hi:
            return
        ys = np.arange(lo, hi + 1)
        self.solid(ys, np.full(len(ys), x), mode, c)

    def fill(self, x1, y1, x2, y2, mode, c):
        """The drawer's fill: a plain store for Copy and opaque Alphablend, else the mode."""
        if not 1 <= mode <= 16:
            return
        l, t, r, b = max(x1, self.cx1), max(y1, self.cy1), min(x2, self.cx2), min(y2, self.cy2)
        if r < l or b < t:
            return
        if mode == 3 or (mode == 1 and c[3] == 255):
            self.p[t:b + 1, l:r + 1, :] = c
            return
        yy, xx = np.mgrid[t:b + 1, l:r + 1]
        self.solid(yy.ravel(), xx.ravel(), mode, c)

    def outline(self, x1, y1, x2, y2, mode, c):
        if not 1 <= mode <= 16:
            return
        self.hspan(x1, y1, x2, mode, c)
        self.hspan(x1, y2, x2, mode, c)
        top, bottom = min(y1, y2), max(y1, y2)
        if bottom - top >= 2:
            self.vspan(x1, top + 1, bottom - 1, mode, c)
            self.vspan(x2, top + 1, bottom - 1, mode, c)

    def gradient(self, x1, y1, x2, y2, c1, c2, direction, mode):
        if x2 < x1 or y2 < y1:
            return
        along_x = direction == 1
        first, last = (x1, x2) if along_x else (y1, y2)
        span = max(last - first, 1)
        # Lines outside the clip draw nothing, so only those inside it are worked out.
        lo, hi = (self.cx1, self.cx2) if along_x else (self.cy1, self.cy2)
        for k in range(max(0, lo - first), min(last, hi) - first + 1):
            t = (255 * k) // span
            c = [(a * (255 - t) + b * t) >> 8 for a, b in zip(c1, c2)]
            at = first + k
            if along_x:
                self.fill(at, y1, at, y2, mode, c)
            else:
                self.fill(x1, at, x2, at, mode, c)


def main():
    data = sys.stdin.buffer.read()
    pos, out = 0, []
    while pos < len(data):
        h = np.frombuffer(data, dtype='<i4', count=16, offset=pos)
        pos += 64
        kind, mode = int(h[0]), int(h[1])
        a, b, c, d = (int(v) for v in h[6:10])
        c1, c2 = colour(int(h[10]) & 0xFFFFFFFF), colour(int(h[11]) & 0xFFFFFFFF)
        direction, width, height = int(h[12]), int(h[13]), int(h[14])
        n = width * height * 4
        pixels = np.frombuffer(data, dtype=np.uint8, count=n, offset=pos).reshape(height, width, 4).astype(np.int64)
        pos += n
        t = Target(pixels, [int(v) for v in h[2:6]])
        if kind == 0:
            t.hspan(a, b, c, mode, c1)
        elif kind == 1:
            t.vspan(a, b, c, mode, c1)
        elif kind == 2:
            t.fill(a, b, c, d, mode, c1)
        elif kind == 3:
            t.outline(a, b, c, d, mode, c1)
        else:
            t.gradient(a, b, c, d, c1, c2, direction, mode)
        assert ((t.p >= 0) & (t.p <= 255)).all(), (kind, mode)
        out.append(t.p.astype(np.uint8).tobytes())
    sys.stdout.buffer.write(b''.join(out))


if __name__ == "__main__":
    main()
