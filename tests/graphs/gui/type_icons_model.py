#!/usr/bin/python3
"""A numpy model of the curvature selector's nine 64 x 64 type icons, written from the drawing's
rules: the sample shapes in their normalised forms, anti-aliased lines as a walk of samples one
pixel apart shared over four pixels by bilinear weights, radius-2 discs, all laid over a
transparent bitmap in the overlay mode. Reads the file the test wrote (the colour as B, G, R, A,
then the nine icons' B, G, R, A pixels row by row) and fails when an icon strays from the model."""
import sys

import numpy as np

SIZE, LEFT, BOTTOM, SIDE = 64, 3.0, 61.0, 58.0
# A sample landing on a line's end is still drawn.
EPSILON = 1.2e-38


def shape(kind, t):
    if kind == 0:
        return t * t
    if kind == 1:
        return t ** 4
    if kind == 2:
        k = np.exp(3 * 0.9)
        return 1 - max(0.0, 1 - t ** k) ** (1 / k)
    if kind == 3:
        # Control point (1.0, 0.6): x(s) = 2s - s^2, y(s) = 1.2 s (1 - s) + s^2.
        s = 1 - np.sqrt(max(0.0, 1 - t))
        return 1.2 * s * (1 - s) + s * s
    if kind == 4:
        k = 0.9
        if t < 0.5:
            u = t / 0.5
            return 0.5 * (k * u ** 4 + (1 - k) * u)
        u = (t - 0.5) / 0.5
        return 0.5 + 0.5 * (-k * (1 - u) ** 4 + (1 - k) * u + k)
    # The Hermite basis through (0, 0) with slope 2 and (1, 1) with slope 3.
    return 2 * (t ** 3 - 2 * t * t + t) + (-2 * t ** 3 + 3 * t * t) + 3 * (t ** 3 - t * t)


class Icon:
    def __init__(self, color):
        self.px = np.zeros((SIZE, SIZE, 4), dtype=np.int64)
        self.color = color  # B, G, R, A

    def put(self, x, y, coverage):
        if coverage == 0 or not (0 <= x < SIZE and 0 <= y < SIZE):
            return
        w = ((coverage & 255) * (self.color[3] + 1)) >> 8
        d = self.px[y, x]
        if d[3] == 0:
            d[:] = [self.color[0], self.color[1], self.color[2], w]
            return
        for i in range(3):
            d[i] = (self.color[i] * w + d[i] * (255 - w)) >> 8
        d[3] = min(d[3] + w, 255)

    def splat(self, x, y):
        c, f = int(x), int(y)
        fx, fy = int((x - c) * 255.0), int((y - f) * 255.0)
        self.put(c + 1, f + 1, ((fx + 1) * fy) >> 8)
        self.put(c + 1, f, ((fx + 1) * (255 - fy)) >> 8)
        self.put(c, f + 1, ((256 - fx) * fy) >> 8)
        self.put(c, f, ((256 - fx) * (255 - fy)) >> 8)

    def line(self, p, q):
        dx, dy = q[0] - p[0], q[1] - p[1]
        length = np.hypot(dx, dy)
        ux, uy = (dx / length, dy / length) if length else (1.0, 0.0)
        if abs(ux) < 0.001:
            (x, y), (sx, sy), end = (p, (ux, uy), q[1]) if q[1] >= p[1] else (q, (-ux, -uy), p[1])
            while y <= end + EPSILON:
                self.splat(x, y)
                x, y = x + sx, y + sy
        else:
            x, y = p
            while x <= q[0] + EPSILON:
                self.splat(x, y)
                x, y = x + ux, y + uy

    def disc(self, cx, cy, r=2):
        # Full inside r, fading to nothing at r + 1, over the pixels within r + 1/2.
        for dy in range(-r, r + 1):
            for dx in range(-r, r + 1):
                d = np.hypot(dx, dy)
                if d < r + 0.5:
                    self.put(cx + dx, cy + dy, int(255 * min(1.0, max(0.0, r + 1 - d))))


def model(kind, color):
    icon = Icon(color)
    pen = (LEFT, BOTTOM)
    if kind in (7, 8):
        stairs = [(17.5, 61), (17.5, 41.86), (32, 41.86), (32, 22.72), (46.5, 22.72), (46.5, 3), (61, 3)]
        pulses = [(3, 3), (17.5, 3), (17.5, 61), (32, 61), (32, 3), (46.5, 3), (46.5, 61), (61, 61), (61, 3)]
        for q in stairs if kind == 7 else pulses:
            icon.line(pen, q)
            pen = q
        return icon.px
    for c in range(1, 58):
        q = (LEFT + c, BOTTOM - SIDE * shape(kind, c / SIDE))
        icon.line(pen, q)
        pen = q
    if kind == 2:
        icon.line(pen, (61.0, 3.0))
    if kind in (0, 1, 2, 4):
        icon.disc(int(np.floor(LEFT + 29 + 0.5)), int(np.floor(BOTTOM - SIDE * shape(kind, 29 / SIDE) + 0.5)))
    if kind == 3:
        icon.disc(61, 50)
    return icon.px


def main():
    data = np.fromfile(sys.argv[1], dtype=np.uint8)
    color = [int(v) for v in data[:4]]
    icons = data[4:].reshape(9, SIZE, SIZE, 4).astype(np.int64)
    failed = False
    for kind in range(9):
        expected = model(kind, color)
        got = icons[kind]
        alpha = np.abs(got[..., 3] - expected[..., 3]).max()
        inked = (got[..., 3] > 0) & (expected[..., 3] > 0)
        hue = np.abs(got[..., :3] - expected[..., :3])[inked].max() if inked.any() else 0
        drawn = int((expected[..., 3] > 0).sum())
        print(f"type {kind}: {drawn} pixels, alpha off by {alpha}, colour by {hue}")
        # A shape drawn elsewhere leaves whole pixels of ink where the model has none.
        if drawn < 100 or alpha > 6 or hue > 6:
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
