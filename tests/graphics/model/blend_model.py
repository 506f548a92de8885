"""Reference model of the sixteen blend modes on one pixel, in numpy.

Input on stdin: records of 9 bytes, the destination pixel (B, G, R, A), the source colour
(B, G, R, A) and k, the coverage of a solid operation or the opacity of a source operation.
The weight is w = (k * (source alpha + 1)) >> 8 either way. Output on stdout: for each mode
1..16 in turn, the resulting pixels (B, G, R, A) of every record.
"""
import sys

import numpy as np


def mix(n, d, w):
    return (n * w + d * (255 - w)) >> 8


def tdiv(a, b):
    """Integer division rounding toward zero (numpy's // rounds toward minus infinity)."""
    q = np.abs(a) // np.abs(b)
    return np.where((a < 0) != (b < 0), -q, q)


def to_hsv(r, g, b):
    v = np.maximum(np.maximum(r, g), b)
    m = np.minimum(np.minimum(r, g), b)
    d = v - m
    safe_d = np.where(d == 0, 1, d)
    safe_v = np.where(v == 0, 1, v)
    s = np.where(d == 0, 0, (d * 255) // safe_v)
    h = np.where(r == v, tdiv((g - b) * 255, 6 * safe_d),
                 np.where(g == v, 85 + tdiv((b - r) * 255, 6 * safe_d),
                          170 + tdiv((r - g) * 255, 6 * safe_d)))
    h = np.where(d == 0, 0, h) & 255
    return h, s, v


def from_hsv(h, s, v):
    i = (6 * h) >> 8
    f = (6 * h) & 255
    p = ((255 - s) * (v + 1)) >> 8
    q = ((255 - (((s + 1) * f) >> 8)) * (v + 1)) >> 8
    t = ((255 - (((s + 1) * (255 - f)) >> 8)) * (v + 1)) >> 8
    r = np.select([i == 0, i == 1, i == 2, i == 3, i == 4], [v, q, p, p, t], v)
    g = np.select([i == 0, i == 1, i == 2, i == 3, i == 4], [t, v, v, q, p], p)
    b = np.select([i == 0, i == 1, i == 2, i == 3, i == 4], [p, p, t, v, v], q)
    grey = s == 0
    return np.where(grey, v, r), np.where(grey, v, g), np.where(grey, v, b)


def scale_brightest(dc, u, v):
    """Lighten and Darken: channels d * u / v, or the grey u on black."""
    safe_v = np.where(v == 0, 1, v)
    return [np.where(v > 0, (c * u) // safe_v, u) for c in dc]


def blend(mode, d, s, w):
    """d, s: lists of int64 arrays [B, G, R, A]; w: weights. Returns [B, G, R, A]."""
    dB, dG, dR, dA = d
    sB, sG, sR, _ = s
    dc, sc = [dB, dG, dR], [sB, sG, sR]
    keep = dA
    if mode == 1:
        out = [mix(x, y, w) for x, y in zip(sc, dc)]
    elif mode == 2:
        out = [mix((x * (y + 1)) >> 8, y, w) for x, y in zip(sc, dc)]
    elif mode == 3:
        return [sB, sG, sR, w]
    elif mode == 4:
        clear = dA == 0
        out = [np.where(clear, x, mix(x, y, w)) for x, y in zip(sc, dc)]
        keep = np.where(clear, w, np.minimum(dA + w, 255))
    elif mode == 5:
        hs, _, _ = to_hsv(sR, sG, sB)
        _, sd, vd = to_hsv(dR, dG, dB)
        nR, nG, nB = from_hsv(hs, sd, vd)
        out = [mix(nB, dB, w), mix(nG, dG, w), mix(nR, dR, w)]
    elif mode == 6:
        out = [mix(255 - y, y, w) for y in dc]
    elif mode == 7:
        out = [np.minimum(y + ((w * (x + 1)) >> 8), 255) for x, y in zip(sc, dc)]
    elif mode == 8:
        out = [np.maximum(y - ((w * (x + 1)) >> 8), 0) for x, y in zip(sc, dc)]
    elif mode == 9:
        t = (w * (np.maximum(np.maximum(sB, sG), sR) + 1)) >> 8
        v = np.maximum(np.maximum(dB, dG), dR)
        out = scale_brightest(dc, np.minimum(v + t, 255), v)
    elif mode == 10:
        t = (w * (256 - np.maximum(np.maximum(sB, sG), sR))) >> 8
        v = np.maximum(np.maximum(dB, dG), dR)
        out = scale_brightest(dc, np.maximum(v - t, 0), v)
    elif mode == 11:
        out = [mix(np.maximum(x - y, 0), y, w) for x, y in zip(sc, dc)]
    elif mode == 12:
        out = [mix(np.clip(tdiv((4335 - 16 * x) * (y - 127), 255) + 127, 0, 255), y, w) for x, y in zip(sc, dc)]
    elif mode == 13:
        out = [mix(tdiv(x * (y - 127), 255) + 127, y, w) for x, y in zip(sc, dc)]
    elif mode == 14:
        out = []
        for x, y in zip(sc, dc):
            g = (w * (x + 1)) >> 8
            den = np.where(g == 255, 1, 255 - g)
            out.append(np.where(g == 255, 255, np.minimum((y * 255) // den, 255)))
    elif mode == 15:
        out = []
        for x, y in zip(sc, dc):
            g = (w * (256 - x)) >> 8
            den = np.where(g == 255, 1, 255 - g)
            out.append(np.where(g == 255, 0, np.clip(tdiv((y - g) * 255, den), 0, 255)))
    elif mode == 16:
        out = [(y + x) & 255 for x, y in zip(sc, dc)]
    else:
        return list(d)
    return out + [keep]


def main():
    raw = np.frombuffer(sys.stdin.buffer.read(), dtype=np.uint8).reshape(-1, 9).astype(np.int64)
    d = [raw[:, i] for i in range(4)]
    s = [raw[:, 4 + i] for i in range(4)]
    w = (raw[:, 8] * (s[3] + 1)) >> 8
    for mode in range(1, 17):
        out = blend(mode, d, s, w)
        assert all(((c >= 0) & (c <= 255)).all() for c in out), mode
        sys.stdout.buffer.write(np.stack(out, axis=1).astype(np.uint8).tobytes())


if __name__ == "__main__":
    main()
