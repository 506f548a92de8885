"""Reference model of the block transfers, pattern fills, mask fills and stretched transfers.

Input on stdin: records of a header of 24 little-endian int32 values
  kind, mode, clip x1, y1, x2, y2 (as the bitmap holds it), x1, y1, x2, y2 (target),
  a, b, c, d (integer source arguments), fa, fb, fc, fd (the same as float32 bits),
  colour, target width, target height, source width, source height, spans flag
followed by the target's pixels (B, G, R, A row after row), then the source: its pixels, or
for a mask one coverage byte per pixel. Kinds:
  0 drawer BitBlt (source origin a, b)
  1 drawer PatBlt (pattern a, b, c, d; anchor the unclipped target corner)
  2 drawer mask fill (mask origin a, b; with the spans flag only the runs of non-zero values)
  3 StretchBlt (source positions fa, fb, fc, fd)
  4 StretchBltH (columns fa..fc stretched, rows b..d repeated)
  5 StretchBltV (columns a..c repeated, rows fb..fd stretched)
Output: the target's pixels after the drawing, record after record. Single-precision values
are rounded to float32 where they are kept; products and sums are taken in double precision.
"""
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from blend_model import blend  # noqa: E402

f32 = np.float32


def colour(v):
    return [(v >> (8 * i)) & 255 for i in range(4)]


def cut_block(clip, r, w, h, sx, sy):
    """The destination cut to the clip and to a w x h source; the origin moves with it."""
    cx1, cy1, cx2, cy2 = clip
    x1, y1, x2, y2 = r
    if x1 > x2 or y1 > y2:
        return None
    if x1 < cx1:
        sx += cx1 - x1
        x1 = cx1
    if y1 < cy1:
        sy += cy1 - y1
        y1 = cy1
    if sx < 0:
        x1 -= sx
        sx = 0
    if sy < 0:
        y1 -= sy
        sy = 0
    x2, y2 = min(x2, cx2), min(y2, cy2)
    x2 = min(x2, x1 + (w - 1 - sx))
    y2 = min(y2, y1 + (h - 1 - sy))
    if x2 < x1 or y2 < y1:
        return None
    return x1, y1, x2, y2, sx, sy


def stretch_axis(t1, t2, s1, s2, c1, c2, n):
    """One stretched axis: (first target, last target, start, step) or None."""
    s1, s2 = f32(s1), f32(s2)
    step = f32(0.0) if t2 == t1 else f32((float(s2) - float(s1)) / (t2 - t1))
    inv = f32(0.0) if step == 0 else f32(1.0 / float(step))
    if t1 < c1:
        s1 = f32(float(s1) + float(step) * (c1 - t1))
        t1 = c1
    if s1 < 0:
        t1 -= math.trunc(float(s1) * float(inv))
        s1 = f32(0.0)
    if t2 > c2:
        s2 = f32(float(s2) - float(step) * (t2 - c2))
        t2 = c2
    if s2 >= n:
        t2 = min(t2, t1 + math.trunc(float(inv) * ((n - 1) - float(s1))))
    if t2 < t1:
        return None
    return t1, t2, s1, step


def positions(start, step, count):
    i = np.arange(count, dtype=np.float64)
    return (float(start) + i * float(step)).astype(np.float32)


def bilinear(src, xs, ys):
    """The 8-bit-weight bilinear samples of src (H x W x 4) at float32 positions."""
    h, w = src.shape[0], src.shape[1]

    def base(v, n):
        i = np.trunc(v).astype(np.int64)
        i = np.maximum(i, 0)
        if n > 1:
            i = np.minimum(i, n - 2)
        else:
            i = np.zeros_like(i)
        return i

    x0, y0 = base(xs, w), base(ys, h)
    wx = ((xs - x0.astype(np.float32)).astype(np.float64) * 255.0).astype(np.int64) & 255
    wy = ((ys - y0.astype(np.float32)).astype(np.float64) * 255.0).astype(np.int64) & 255

    def lerp(a, b, wt):
        return (b * wt[:, None] + a * (255 - wt[:, None])) >> 8

    p00 = src[y0, x0]
    top = lerp(p00, src[y0, x0 + 1], wx) if w > 1 else p00
    if h == 1:
        bottom = p00
    elif w == 1:
        bottom = src[y0 + 1, x0]
    else:
        bottom = lerp(src[y0 + 1, x0], src[y0 + 1, x0 + 1], wx)
    return lerp(top, bottom, wy)


def build_spans(mask):
    spans = []
    for y in range(mask.shape[0]):
        x = 0
        row = mask[y]
        while x < len(row):
            if row[x] == 0:
                x += 1
                continue
            first = x
            while x < len(row) and row[x] != 0:
                x += 1
            spans.append((y, first, x - 1))
    return spans


class Job:
    def __init__(self, target):
        self.t = target
        self.ys, self.xs, self.src, self.w = [], [], [], []

    def add(self, ys, xs, src, w):
        self.ys.append(np.asarray(ys, dtype=np.int64))
        self.xs.append(np.asarray(xs, dtype=np.int64))
        self.src.append(np.asarray(src, dtype=np.int64).reshape(-1, 4))
        self.w.append(np.asarray(w, dtype=np.int64))

    def run(self, mode):
        if not self.ys:
            return
        ys, xs = np.concatenate(self.ys), np.concatenate(self.xs)
        if len(ys) == 0:
            return
        s = np.concatenate(self.src)
        w = np.concatenate(self.w)
        d = [self.t[ys, xs, k] for k in range(4)]
        out = blend(mode, d, [s[:, k] for k in range(4)], w)
        for k in range(4):
            self.t[ys, xs, k] = out[k]


def source_weight(src, opacity):
    return (opacity * (src[:, 3] + 1)) >> 8


def draw(kind, mode, clip, rect, ints, floats, col, target, source, spans):
    cx1, cy1, cx2, cy2 = clip
    x1, y1, x2, y2 = rect
    a, b, c, d = ints
    opacity = col[3]
    job = Job(target)
    if not 1 <= mode <= 16:
        return
    sh, sw = source.shape[0], source.shape[1]
    if kind == 0:
        cut = cut_block(clip, rect, sw, sh, a, b)
        if cut is None:
            return
        x1, y1, x2, y2, sx, sy = cut
        block = source[sy:sy + y2 - y1 + 1, sx:sx + x2 - x1 + 1]
        if mode == 3:  # the drawer's exact copy
            target[y1:y2 + 1, x1:x2 + 1] = block
            return
        yy, xx = np.mgrid[y1:y2 + 1, x1:x2 + 1]
        s = block.reshape(-1, 4)
        job.add(yy.ravel(), xx.ravel(), s, source_weight(s, opacity))
    elif kind == 1:
        if sw <= 0 or sh <= 0:
            return
        px1, py1, px2, py2 = max(a, 0), max(b, 0), min(c, sw - 1), min(d, sh - 1)
        if px2 < px1 or py2 < py1:
            return
        left, top, right, bottom = max(x1, cx1), max(y1, cy1), min(x2, cx2), min(y2, cy2)
        if right < left or bottom < top:
            return
        pw, ph = px2 - px1 + 1, py2 - py1 + 1
        yy, xx = np.mgrid[top:bottom + 1, left:right + 1]
        u = px1 + (xx - x1) % pw
        v = py1 + (yy - y1) % ph
        s = source[v, u].reshape(-1, 4)
        job.add(yy.ravel(), xx.ravel(), s, source_weight(s, opacity))
    elif kind == 2:
        mask = source
        cut = cut_block(clip, rect, sw, sh, a, b)
        if cut is None:
            return
        x1, y1, x2, y2, mx, my = cut
        cov = (col[3] + 1)
        if not spans:
            yy, xx = np.mgrid[y1:y2 + 1, x1:x2 + 1]
            m = mask[my + yy - y1, mx + xx - x1].ravel()
            job.add(yy.ravel(), xx.ravel(), np.tile(col, (len(m), 1)), (m * cov) >> 8)
        else:
            mxe, mye = x2 - x1 + mx, y2 - y1 + my
            for row, first, last in build_spans(mask):
                if row < my or row > mye:
                    continue
                us = np.arange(max(first, mx), min(last, mxe) + 1)
                if len(us) == 0:
                    continue
                m = mask[row, us]
                job.add(np.full(len(us), row + y1 - my), us + x1 - mx, np.tile(col, (len(us), 1)), (m * cov) >> 8)
    else:
        fa, fb, fc, fd = floats
        if kind == 3:
            if x1 > x2 or y1 > y2 or not fc >= fa or not fd >= fb:
                return
            ax = stretch_axis(x1, x2, fa, fc, cx1, cx2, sw)
            ay = stretch_axis(y1, y2, fb, fd, cy1, cy2, sh)
            if ax is None or ay is None:
                return
            cols = np.arange(ax[0], ax[1] + 1)
            sxs = positions(ax[2], ax[3], len(cols))
            for j, y in enumerate(range(ay[0], ay[1] + 1)):
                sy = positions(ay[2], ay[3], j + 1)[j]
                s = bilinear(source, sxs, np.full(len(cols), sy, dtype=np.float32))
                job.add(np.full(len(cols), y), cols, s, source_weight(s, opacity))
        elif kind == 4:
            if x1 > x2 or y1 > y2 or not fc >= fa or b > d:
                return
            ax = stretch_axis(x1, x2, fa, fc, cx1, cx2, sw)
            top, bottom = max(y1, cy1), min(y2, cy2)
            r1, r2 = max(b, 0), min(d, sh - 1)
            if ax is None or bottom < top or r2 < r1:
                return
            n = r2 - r1 + 1
            cols = np.arange(ax[0], ax[1] + 1)
            sxs = positions(ax[2], ax[3], len(cols))
            for y in range(top, bottom + 1):
                r = f32(r1 + (y - y1) % n)
                s = bilinear(source, sxs, np.full(len(cols), r, dtype=np.float32))
                job.add(np.full(len(cols), y), cols, s, source_weight(s, opacity))
        else:
            if x1 > x2 or y1 > y2 or a > c or not fd >= fb:
                return
            ay = stretch_axis(y1, y2, fb, fd, cy1, cy2, sh)
            left, right = max(x1, cx1), min(x2, cx2)
            k1, k2 = max(a, 0), min(c, sw - 1)
            if ay is None or right < left or k2 < k1:
                return
            n = k2 - k1 + 1
            cols = np.arange(left, right + 1)
            sxs = (k1 + (cols - x1) % n).astype(np.float32)
            for j, y in enumerate(range(ay[0], ay[1] + 1)):
                sy = positions(ay[2], ay[3], j + 1)[j]
                s = bilinear(source, sxs, np.full(len(cols), sy, dtype=np.float32))
                job.add(np.full(len(cols), y), cols, s, source_weight(s, opacity))
    job.run(mode)


def main():
    data = sys.stdin.buffer.read()
    pos, out = 0, []
    while pos < len(data):
        h = np.frombuffer(data, dtype='<i4', count=24, offset=pos)
        fl = np.frombuffer(data, dtype='<f4', count=24, offset=pos)
        pos += 96
        kind, mode = int(h[0]), int(h[1])
        clip = [int(v) for v in h[2:6]]
        rect = [int(v) for v in h[6:10]]
        ints = [int(v) for v in h[10:14]]
        floats = [f32(v) for v in fl[14:18]]
        col = colour(int(h[18]) & 0xFFFFFFFF)
        width, height, sw, sh, spans = (int(v) for v in h[19:24])
        n = width * height * 4
        target = np.frombuffer(data, dtype=np.uint8, count=n, offset=pos).reshape(height, width, 4).astype(np.int64)
        pos += n
        if kind == 2:
            source = np.frombuffer(data, dtype=np.uint8, count=sw * sh, offset=pos).reshape(sh, sw).astype(np.int64)
            pos += sw * sh
        else:
            source = np.frombuffer(data, dtype=np.uint8, count=sw * sh * 4, offset=pos)
            source = source.reshape(sh, sw, 4).astype(np.int64)
            pos += sw * sh * 4
        target = target.copy()
        draw(kind, mode, clip, rect, ints, floats, col, target, source, spans)
        assert ((target >= 0) & (target <= 255)).all(), (kind, mode)
        out.append(target.astype(np.uint8).tobytes())
    sys.stdout.buffer.write(b''.join(out))


if __name__ == "__main__":
    main()
