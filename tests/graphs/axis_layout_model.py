#!/usr/bin/env python3
"""An independent model of the axis label layout, checked against the layouts a test wrote.

Input: blocks of
  case orientation x1 y1 x2 y2 gap start end minor
  label value extent n sub1 .. subn      (ascending, one per label)
  out index position x1 y1 x2 y2         (placed labels, as laid out)
  tick position value                    (minor ticks, as laid out)
  end
Exits 1 and prints the first difference of each failing case."""
import sys

EQ = 1e-50


def layout(c):
    o, (rx1, ry1, rx2, ry2), gap, start, end, minor, labels = c
    if not labels or abs(end - start) <= EQ:
        return [], []
    unit = abs(start) <= EQ and abs(end - 1.0) <= EQ
    offset, scale = (0.0, 1.0) if unit else (-start, 1.0 / (end - start))
    mapv = lambda v: (v + offset) * scale
    vert = o == 2
    span_start = 0.0 if vert else float(rx1)
    span = float(ry2 - ry1) if vert else float(rx2 - rx1)
    axis_start, axis_end = int(span_start), int(span_start + span)
    lower, upper = -(2 ** 31), 2 ** 31 - 1
    pos = {}
    rects = {}
    placed, skipped = [], []
    lo, hi = 0, len(labels)
    first = None
    if abs(labels[-1][0] - 1.0) <= EQ:
        i = len(labels) - 1
        pos[i] = mapv(labels[i][0]) * span + span_start
        p = int(pos[i])
        rects[i] = (p - labels[i][1] + 1, p)
        placed.append(i)
        upper = rects[i][0] - gap - 1
        hi -= 1
    if len(labels) >= 2 and abs(labels[0][0]) <= EQ:
        pos[0] = mapv(labels[0][0]) * span + span_start
        p = int(pos[0])
        rects[0] = (p, p + labels[0][1] - 1)
        lower = rects[0][1] + gap + 1
        first = 0
        lo += 1
    for i in range(hi - 1, lo - 1, -1):
        v, ext = labels[i][0], labels[i][1]
        pos[i] = mapv(v) * span + span_start
        c = int(pos[i])
        s = c - ext // 2
        e = s + ext - 1
        if axis_start <= c <= axis_end and s >= lower and e <= upper:
            rects[i] = (s, e)
            placed.append(i)
            upper = s - gap - 1
        elif minor and (unit or 0.0 <= mapv(v) < 1.0):
            skipped.append(i)
    if first is not None:
        placed.append(first)
    placed.reverse()
    ticks = []
    if minor:
        if skipped:
            ticks = [(pos[i], labels[i][0]) for i in reversed(skipped)]
        else:
            ticks = [(mapv(t) * span + span_start, t) for i in placed for t in labels[i][2]]
    out = []
    for i in placed:
        a, b = rects[i]
        if vert:
            out.append((i, ry2 - pos[i], rx1, min(ry2 - a, ry2 - b), rx2, max(ry2 - a, ry2 - b)))
        else:
            out.append((i, pos[i], a, ry1, b, ry2))
    if vert:
        ticks = [(ry2 - p, v) for p, v in ticks]
    return out, ticks


def main():
    failures = cases = 0
    cur = None
    for line in open(sys.argv[1]):
        f = line.split()
        if not f:
            continue
        if f[0] == "case":
            cur = dict(head=f[1:], labels=[], out=[], ticks=[])
        elif f[0] == "label":
            n = int(f[3])
            cur["labels"].append((float(f[1]), int(f[2]), [float(x) for x in f[4:4 + n]]))
        elif f[0] == "out":
            cur["out"].append((int(f[1]), float(f[2])) + tuple(int(x) for x in f[3:7]))
        elif f[0] == "tick":
            cur["ticks"].append((float(f[1]), float(f[2])))
        elif f[0] == "end":
            h = cur["head"]
            c = (int(h[0]), tuple(int(x) for x in h[1:5]), int(h[5]), float(h[6]), float(h[7]), h[8] == "1",
                 cur["labels"])
            out, ticks = layout(c)
            cases += 1
            if out != cur["out"] or ticks != cur["ticks"]:
                failures += 1
                print("case", " ".join(h))
                print("  model  ", out, ticks)
                print("  layout ", cur["out"], cur["ticks"])
    print(cases, "cases,", failures, "different")
    sys.exit(1 if failures or not cases else 0)


main()
