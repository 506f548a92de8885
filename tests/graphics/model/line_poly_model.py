"""Reference model of the integer lines, poly-lines and the polygon fill of every blend mode,
and of the edge-list sorts, written from the rules.

Input on stdin: records of a header of 10 little-endian int32 values (kind, mode, the clip
rectangle x1, y1, x2, y2 as the bitmap holds it, colour, width, height, n) followed by n
points (x, y) and then the bitmap's pixels (B, G, R, A, row after row). Kinds: 0 a line from
the first point to the second, 1 a poly-line, 2 a filled polygon. Kind 3 is a sort: n
records (x, y, tag) and no pixels; the answer is n tags in the order of the quicksort by
(y, x) and then n tags in the order of the shaker sort by x of the records as given.
Output: the pixels after the drawing (kinds 0 to 2) or the tags as int32, record after record.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from blend_model import blend  # noqa: E402


def tdiv(a, b):
    """Python integers, division rounding toward zero."""
    q = abs(a) // abs(b)
    return -q if (a < 0) != (b < 0) else q


def colour(v):
    return [(v >> (8 * i)) & 255 for i in range(4)]


class Target:
    def __init__(self, pixels, clip):
        self.p = pixels
        self.l, self.t, self.r, self.b = clip

    def inside(self, x, y):
        return self.l <= x <= self.r and self.t <= y <= self.b

    def put(self, plots, mode, c):
        """plots: distinct (x, y, coverage); the mode with weight (coverage (A + 1)) >> 8."""
        if not plots:
            return
        xs = np.array([q[0] for q in plots])
        ys = np.array([q[1] for q in plots])
        cov = np.array([q[2] for q in plots], dtype=np.int64)
        d = [self.p[ys, xs, k] for k in range(4)]
        s = [np.full(len(xs), c[k], dtype=np.int64) for k in range(4)]
        out = blend(mode, d, s, (cov * (c[3] + 1)) >> 8)
        for k in range(4):
            self.p[ys, xs, k] = out[k]

    # The clipper: one pass in x, one in y.
    def clip(self, p, q):
        l, t, r, b = self.l, self.t, self.r, self.b
        if r < l or b < t:
            return None
        if q[0] < p[0]:
            p, q = q, p
        (px, py), (qx, qy) = p, q

        def code(x, y):
            return (x < l) | (x > r) << 1 | (y < t) << 2 | (y > b) << 3

        cp, cq = code(px, py), code(qx, qy)
        if cp & cq:
            return None
        c = cp | cq
        if c & 1:
            py = py + tdiv((qy - py) * (l - px), qx - px)
            px = l
        if c & 2:
            qy = qy - tdiv((qy - py) * (qx - r), qx - px)
            qx = r
        cp, cq = code(px, py), code(qx, qy)
        if cp & cq:
            return None
        c = cp | cq
        if c & 4:
            if py < t:
                px = px + tdiv((t - py) * (qx - px), qy - py)
                py = t
            else:
                qx = qx + tdiv((t - qy) * (qx - px), qy - py)
                qy = t
        if c & 8:
            if py > b:
                px = px - tdiv((qx - px) * (py - b), qy - py)
                py = b
            else:
                qx = qx - tdiv((qx - px) * (qy - b), qy - py)
                qy = b
        return (px, py), (qx, qy)

    def line(self, p, q, mode, c):
        cut = self.clip(p, q)
        if cut is None:
            return
        (x, y), (qx, qy) = cut
        dx, dy = qx - x, qy - y
        ax, ay = abs(dx), abs(dy)
        sx, sy = (dx > 0) - (dx < 0), (dy > 0) - (dy < 0)
        plots = []

        def plot(px, py, k):
            if self.inside(px, py):
                plots.append((px, py, k))

        if ay < ax:
            sy = sy or 1
            e = -ax
            while x != qx:
                t = tdiv(256 * (e + ax), 2 * ax)
                plot(x, y, 255 - abs(t))
                if t:
                    plot(x, y + sy if t > 0 else y - sy, abs(t))
                e += 2 * ay
                if e >= 0:
                    e -= 2 * ax
                    y += sy
                x += sx
        else:
            sx = sx or 1
            e = -ay
            while y != qy:
                t = tdiv(256 * (e + ay), 2 * ay)
                plot(x, y, 255 - abs(t))
                if t:
                    plot(x + sx if t > 0 else x - sx, y, abs(t))
                e += 2 * ax
                if e >= 0:
                    e -= 2 * ay
                    x += sx
                y += sy
        plot(x, y, 255)
        self.put(plots, mode, c)

    def polyline(self, pts, mode, c):
        if not pts:
            return
        pen = pts[0]
        for q in pts[1:]:
            if q != pen:
                self.line(pen, q, mode, c)
                pen = q

    def polygon(self, pts, mode, c):
        n = len(pts)
        table = []
        for i in range(n):
            prev, cur = pts[i - 1], pts[i]
            if prev[1] == cur[1]:
                continue
            top, bot, d = (cur, prev, -1) if prev[1] > cur[1] else (prev, cur, 1)
            table.append([top[0], top[1], top[0], top[1], bot[0], bot[1], d])
        if not table:
            return
        quicksort(table, 0, len(table) - 1)
        X, Y, TX, TY, BX, BY, D = range(7)
        row = table[0][TY]
        active = [table[0]]
        nxt = 1
        while nxt < len(table) and table[nxt][TY] == row:
            active.append(table[nxt])
            nxt += 1
        plots = []
        while active:
            if row > self.b:
                break
            if row >= self.t:
                n = len(active)
                s, i = self.l, 0
                while i < n:
                    s = max(s, active[i][X])
                    d = active[i][D]
                    j = i + 1
                    while j < n - 1:
                        if j < n - 2 and active[j][X] == active[j + 1][X] and active[j][D] != active[j + 1][D]:
                            j += 2
                        elif active[j][D] != d:
                            break
                        else:
                            j += 1
                    if j < n and active[j][X] != active[j - 1][X] and j < n - 2:
                        while j < n - 2 and active[j + 1][D] != d:
                            j += 1
                    e = active[min(j, n - 1)][X]
                    i = j + 1
                    if s > self.r or e < self.l:
                        continue
                    end = max(min(e, self.r), s)
                    plots.extend((x, row, 255) for x in range(s, end + 1))
                    s = end + 1
            kept = []
            for ed in active:
                ed[Y] += 1
                if ed[BY] < ed[Y]:
                    continue
                ed[X] = ed[TX] if ed[BY] == ed[TY] else ed[TX] + tdiv((ed[BX] - ed[TX]) * (ed[Y] - ed[TY]),
                                                                      ed[BY] - ed[TY])
                kept.append(ed)
            active = kept
            row += 1
            while nxt < len(table) and table[nxt][TY] == row:
                active.append(table[nxt])
                nxt += 1
            shaker(active)
        self.put(plots, mode, c)


def gt(a, b):
    return (a[1], a[0]) > (b[1], b[0])


def eq(a, b):
    return (a[1], a[0]) == (b[1], b[0])


def quicksort(v, first, last):
    """Records [x, y, ...]: by y then x; median of three, fewer than 8 by selection."""
    while last - first + 1 >= 8:
        mid = (first + last) // 2
        for a, b in ((first, last), (first, mid), (mid, last)):
            if gt(v[a], v[b]):
                v[a], v[b] = v[b], v[a]
        lo, hi = first, last
        while True:
            if mid > lo:
                lo += 1
                while lo < mid and not gt(v[lo], v[mid]):
                    lo += 1
            if mid <= lo:
                lo += 1
                while lo <= last and not gt(v[lo], v[mid]):
                    lo += 1
            hi -= 1
            while hi > mid and gt(v[hi], v[mid]):
                hi -= 1
            if hi < lo:
                break
            v[lo], v[hi] = v[hi], v[lo]
            if mid == hi:
                mid = lo
        hi += 1
        if mid < hi:
            hi -= 1
            while hi > mid and eq(v[hi], v[mid]):
                hi -= 1
        if mid >= hi:
            hi -= 1
            while hi > first and eq(v[hi], v[mid]):
                hi -= 1
        quicksort(v, first, hi)
        first = lo
    for end in range(last, first, -1):
        g = first
        for k in range(first + 1, end + 1):
            if gt(v[k], v[g]):
                g = k
        v[g], v[end] = v[end], v[g]


def shaker(v):
    while len(v) > 1:
        swapped = False
        for i in range(1, len(v)):
            if v[i - 1][0] > v[i][0]:
                v[i - 1], v[i] = v[i], v[i - 1]
                swapped = True
        if not swapped:
            return
        swapped = False
        for i in range(len(v) - 1, 0, -1):
            if v[i - 1][0] > v[i][0]:
                v[i - 1], v[i] = v[i], v[i - 1]
                swapped = True
        if not swapped:
            return


def main():
    data = sys.stdin.buffer.read()
    pos, out = 0, []
    while pos < len(data):
        h = [int(v) for v in np.frombuffer(data, dtype='<i4', count=10, offset=pos)]
        pos += 40
        kind, mode, clip, c, width, height, n = h[0], h[1], h[2:6], colour(h[6] & 0xFFFFFFFF), h[7], h[8], h[9]
        per = 3 if kind == 3 else 2
        vals = [int(v) for v in np.frombuffer(data, dtype='<i4', count=n * per, offset=pos)]
        pos += 4 * n * per
        recs = [vals[i * per:(i + 1) * per] for i in range(n)]
        if kind == 3:
            a = [list(r) for r in recs]
            quicksort(a, 0, n - 1)
            b = [list(r) for r in recs]
            shaker(b)
            out.append(np.array([r[2] for r in a] + [r[2] for r in b], dtype='<i4').tobytes())
            continue
        size = width * height * 4
        px = np.frombuffer(data, dtype=np.uint8, count=size, offset=pos).reshape(height, width, 4).astype(np.int64)
        pos += size
        t = Target(px, clip)
        pts = [tuple(r) for r in recs]
        if 1 <= mode <= 16:
            if kind == 0:
                t.line(pts[0], pts[1], mode, c)
            elif kind == 1:
                t.polyline(pts, mode, c)
            else:
                t.polygon(pts, mode, c)
        out.append(t.p.astype(np.uint8).tobytes())
    sys.stdout.buffer.write(b''.join(out))


if __name__ == "__main__":
    main()
