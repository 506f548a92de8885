"""A model of the dynamics processor's static curve and its detector and follower, written from
the processor's description (level-shape construction, curve domains, detector, follower), not
from the plug-in's code. Levels are amplitudes unless a name says dB.
"""

import math

FLOOR_DB = -140.0
NO_RANGE = 96.0
INFINITE = 1.7e308
EQ = 1e-50
ORDER = 1e-20


def e_coef(t):
    """One-pole coefficient of a time constant in samples."""
    return 0.0 if abs(t) < EQ else math.exp(-1.0 / t)


class Stage:
    def __init__(self, threshold, ratio, knee=0.0, range_db=NO_RANGE, compressor=True):
        self.threshold, self.ratio, self.knee, self.range, self.compressor = threshold, ratio, knee, range_db, compressor


class Gate:
    def __init__(self, threshold, knee, size_db, bottom):
        self.threshold, self.knee, self.size, self.bottom = threshold, knee, size_db, bottom


def map_ratio(r):
    """The Ratio parameter to a stage ratio: 20 is infinite, below 1 an expander's 1 / (2 - r)."""
    if abs(r - 20.0) < EQ:
        return INFINITE
    if r + EQ < 1.0:
        return 1.0 / (2.0 - r)
    return r


def build_automatic_curve(stages, gate=None, end=0.0, extend=False):
    """Points (x, y, knee) in amplitude and the lowest stage threshold."""
    points = [(0.0, 0.0, 0.0)]
    # node: [x, expander, ratio, knee, range, y]
    nodes = [[FLOOR_DB, -1.0, 1.0, 0.0, NO_RANGE, FLOOR_DB]]
    lowest = INFINITE
    for s in stages:
        lowest = min(lowest, s.threshold)
        rho = INFINITE if abs(s.ratio - 20.0) < EQ else s.ratio
        node = [20.0 * math.log10(s.threshold), -1.0, 1.0, s.knee, s.range, FLOOR_DB]
        if s.compressor:
            node[2] = rho
        else:
            node[1] = rho
        nodes.append(node)
    nodes.append([end, -1.0, 1.0, 0.0, NO_RANGE, 0.0])
    # Stable exchange sort on x, equal within 1e-50.
    swapped = True
    while swapped:
        swapped = False
        for k in range(len(nodes) - 1):
            if nodes[k][0] - nodes[k + 1][0] > EQ:
                nodes[k], nodes[k + 1] = nodes[k + 1], nodes[k]
                swapped = True

    i = 1
    while i < len(nodes):
        prev, cur = nodes[i - 1], nodes[i]
        cur[5] = prev[5] + (cur[0] - prev[0]) / prev[2]
        e = cur[1]
        if e > 0:
            H = FLOOR_DB if abs(cur[4] - NO_RANGE) < EQ else cur[0] - cur[4]
            if H - ORDER <= prev[0] and abs(prev[2] - 1.0) < EQ:
                Y0 = cur[5] - (cur[0] - prev[0]) * e
                if Y0 < FLOOR_DB:
                    new = list(cur)
                    new[0] = cur[0] - (cur[5] + 140.0) / e
                    new[5] = FLOOR_DB
                    new[2] = e
                    nodes.insert(i, new)
                    del nodes[1:i]
                    i = nodes.index(cur) + 1
                    continue
                prev[2] = e
                delta = Y0 - prev[5]
                for k in range(i):
                    nodes[k][5] += delta
                i += 1
                continue
            X = max(H, (prev[0] + cur[0]) / 2.0)
            Y1 = cur[5] - (cur[0] - X) * e
            if Y1 <= FLOOR_DB:
                del nodes[1:i]
                new = list(cur)
                new[0] = cur[0] - (cur[5] + 140.0) / e
                new[5] = FLOOR_DB
                new[4] = NO_RANGE
                nodes.insert(1, new)
                i = nodes.index(cur) + 1
                continue
            new = list(cur)
            new[0], new[5], new[4], new[2] = X, Y1, NO_RANGE, e
            nodes.insert(i, new)
            cur[2] = prev[2]
            W = Y1 - prev[5] - (cur[5] - prev[5]) / 2.0
            for k in range(i):
                nodes[k][5] += W
            i = nodes.index(cur) + 1
            continue
        if cur[2] > 0 and i < len(nodes) - 1:
            if cur[0] + cur[4] < nodes[i + 1][0] - ORDER:
                nodes.insert(i + 1, [cur[0] + cur[4], -1.0, prev[2], cur[3], NO_RANGE, FLOOR_DB])
        i += 1

    c = next(k for k, n in enumerate(nodes) if n[5] + EQ >= FLOOR_DB)
    if c > 0:
        a, b = nodes[c - 1], nodes[c]
        a[0] = a[0] + (FLOOR_DB - a[5]) / (b[5] - a[5]) * (b[0] - a[0])
        for k in range(c):
            nodes[k][5] = FLOOR_DB

    if gate is not None:
        Gt = 20.0 * math.log10(gate.threshold)
        Gl = Gt - gate.size
        Gb = max(20.0 * math.log10(gate.bottom), -1000.0) if gate.bottom > 0 else -1000.0
        j = next((k for k in range(1, len(nodes) - 1) if nodes[k][0] + EQ >= Gt), len(nodes) - 1)
        a, b = nodes[j - 1], nodes[j]
        v = a[5] + (Gt - a[0]) / (b[0] - a[0]) * (b[5] - a[5])
        del nodes[1:j]
        nodes.insert(1, [Gt, -1.0, 1.0, gate.knee, NO_RANGE, v])
        nodes.insert(1, [Gl, -1.0, 1.0, gate.knee, NO_RANGE, Gb])
        nodes[0][5] = min(nodes[0][5], Gb)

    for n in nodes:
        x = 10.0 ** (n[0] / 20.0) if n[0] > FLOOR_DB else 0.0
        y = 10.0 ** (n[5] / 20.0) if n[5] > FLOOR_DB else 0.0
        points.append((x, y, n[3]))
    if extend and len(nodes) >= 2 and abs(nodes[-1][0] - nodes[-2][0]) >= EQ:
        l, p = nodes[-1], nodes[-2]
        y64 = l[5] + (l[5] - p[5]) * (64.0 - l[0]) / (l[0] - p[0])
        points.append((10.0 ** 3.2, 10.0 ** (y64 / 20.0), 0.0))
    points.sort(key=lambda q: q[0])
    out = []
    for q in points:
        if not out or (q[0], q[1]) != (out[-1][0], out[-1][1]):
            out.append(q)
    return out, lowest


def to_domain(points, mode):
    if mode == 0:
        return [(x, y) for x, y, _ in points]
    if mode == 1:
        return [(math.sqrt(x), math.sqrt(y)) for x, y, _ in points]
    return [(math.log10(max(x, 1e-30)), math.log10(max(y, 1e-30))) for x, y, _ in points]


def evaluate(points, x):
    """Straight segments between points; the end values hold beyond the ends (knee 0)."""
    if x <= points[0][0]:
        return points[0][1]
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        if x <= x1:
            return y0 if x1 == x0 else y0 + (x - x0) / (x1 - x0) * (y1 - y0)
    return points[-1][1]


class Settings:
    """The parameter values the processing reads, in their own units."""

    def __init__(self, **kw):
        self.input_db = 0.0
        self.output_db = 0.0
        self.temp_db = 0.0
        self.depth = 1.0
        self.mode = 1           # 0 Linear, 1 Squared, 2 Logarithmic
        self.maximize = False
        self.link = 1.0
        self.attack = 0.01
        self.release = 0.1
        self.peak_hold = 0.0
        self.rms_length = 0.001
        self.look_ahead = 0.0
        self.p1 = True
        self.threshold1, self.ratio1, self.knee1, self.range1, self.expander1 = 0.5, 1.0, 0.25, 96.0, False
        self.p2 = False
        self.threshold2, self.ratio2, self.knee2, self.range2, self.expander2 = 0.25, 1.0, 0.25, 96.0, False
        self.gate = False
        self.gate_threshold, self.gate_size, self.gate_knee, self.gate_bottom = 0.2, 6.0, 0.25, 0.0
        self.do_not_limit = False
        for k, v in kw.items():
            if not hasattr(self, k):
                raise KeyError(k)
            setattr(self, k, v)

    def gains(self):
        """(input gain, output gain) as amplitudes, with the temporary gain's compensation."""
        i = 10.0 ** ((self.temp_db + self.input_db) * 0.05)
        s = self.temp_db
        if self.p1 and s > 0 and self.ratio1 > 1:
            s = s / self.ratio1
        o = 10.0 ** ((self.output_db - s) * 0.05)
        return i, o

    def active(self):
        return self.p1 or self.p2 or self.gate

    def curve(self):
        stages = []
        if self.p1:
            stages.append(Stage(self.threshold1 ** 2, map_ratio(self.ratio1), self.knee1, self.range1, not self.expander1))
        if self.p2:
            stages.append(Stage(self.threshold2 ** 2, map_ratio(self.ratio2), self.knee2, self.range2, not self.expander2))
        gate = Gate(self.gate_threshold ** 2, self.gate_knee, self.gate_size, self.gate_bottom ** 2) if self.gate else None
        points, _ = build_automatic_curve(stages, gate, 0.0, self.do_not_limit)
        if self.maximize and points[-1][1] > 0:
            k = 1.0 / points[-1][1]
            points = [(x, y * k, n) for x, y, n in points]
        return to_domain(points, self.mode)

    def wet_dry(self):
        i, o = self.gains()
        return self.depth * i * o, 1.0 - self.depth

    def gain_at(self, y, curve=None):
        """The processor's gain factor for a follower output y (amplitude, input gain applied)."""
        if not self.active():
            i, o = self.gains()
            return self.depth * i * o
        c = curve if curve is not None else self.curve()
        if self.mode == 0:
            g = evaluate(c, y) / y
        elif self.mode == 1:
            g = evaluate(c, math.sqrt(y)) ** 2 / y
        else:
            g = 10.0 ** evaluate(c, math.log10(y)) / y
        wet, dry = self.wet_dry()
        return g * wet + dry


def steady_rms_gain_db(settings, level_db, curve=None):
    """Output level minus input level of a steady sine whose RMS is level_db, RMS detector with a
    window of whole periods (the detector sees the mean power exactly)."""
    i, _ = settings.gains()
    y = i * 10.0 ** (level_db / 20.0)
    return 20.0 * math.log10(settings.gain_at(y, curve))
