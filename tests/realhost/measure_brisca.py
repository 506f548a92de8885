#!/usr/bin/python3
"""Measures Brisca through its real entry points (zuhost renders to float WAV, numpy measures)
against the model in model/brisca_model.py, and compares its compression with the LSP stereo
compressor's.

Usage: measure_brisca.py --zuhost ZUHOST --module PLUGIN.so|BUNDLE.vst3 [--lsp COMPRESSOR.so]
Prints one line per check ("ok ..." or "FAIL ...") and exits 0 only when all passed.

Settings go in through the plug-in's state document (brisca_state.py); parameters there are
"parameter" + identifier in their own units.
"""

import argparse
import math
import os
import re
import subprocess
import sys
import tempfile

import numpy as np
from scipy.io import wavfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "model"))
import brisca_model as model  # noqa: E402
import brisca_state  # noqa: E402

RATE = 48000
LEVELS = np.arange(-50.0, 6.0 + 1e-9, 2.0)   # dBFS RMS
SETTLE = RATE                                # 1 s per level
TAIL = 4800                                  # measured: the last 100 ms, whole periods of 1 kHz
TOLERANCE = 0.01                             # dB
SILENT_DB = -120.0

failures = 0


def check(ok, what, detail=""):
    global failures
    print(("ok " if ok else "FAIL ") + what + ((": " + detail) if detail and not ok else ""))
    sys.stdout.flush()
    if not ok:
        failures += 1
    return ok


def db(p):
    return 10.0 * math.log10(max(p, 1e-300))


class Host:
    def __init__(self, zuhost, module, work):
        self.zuhost, self.module, self.work = zuhost, module, work
        self.n = 0

    def render(self, signal, changes, rate=RATE, info=False, shape=None):
        """Renders a (channels, frames) signal with the state changes (and level shape); returns
        output (and latency)."""
        self.n += 1
        src = os.path.join(self.work, "in%d.wav" % self.n)
        out = os.path.join(self.work, "out%d.wav" % self.n)
        state = os.path.join(self.work, "state%d.xml" % self.n)
        wavfile.write(src, rate, signal.T.astype(np.float32))
        brisca_state.make_state(self.zuhost, self.module, state, changes, shape)
        cmd = [self.zuhost, self.module, "--load-state", state, "--input", src, "--output", out, "--quiet"]
        if info:
            cmd.append("--info")
        r = subprocess.run(cmd, capture_output=True, text=True)
        if r.returncode != 0:
            raise RuntimeError("zuhost failed: " + r.stderr[-1000:])
        _, y = wavfile.read(out)
        y = np.asarray(y, np.float64).T
        if info:
            m = re.search(r"^latency: (\d+)$", r.stdout, re.M)
            return y, int(m.group(1)) if m else -1
        return y


def sine_table(levels=LEVELS, channels=2):
    t = np.arange(SETTLE) / RATE
    one = np.concatenate([math.sqrt(2.0) * 10.0 ** (L / 20.0) * np.sin(2 * np.pi * 1000.0 * t) for L in levels])
    return np.stack([one] * channels)


def table_gains(x, y, levels=LEVELS, channel=0):
    """Output minus input level (dB) over the tail of each level's second."""
    out = []
    for i in range(len(levels)):
        a, b = (i + 1) * SETTLE - TAIL, (i + 1) * SETTLE
        pi = np.mean(x[channel, a:b] ** 2)
        po = np.mean(y[channel, a:b] ** 2)
        out.append((db(po) - db(pi), db(po)))
    return out


MODES = {0: "Linear", 1: "Squared", 2: "Logarithmic"}


def state_changes(s):
    """The model's settings as state keys."""
    c = {
        "parametershapemodeEnum": MODES[s.mode],
        "parameterthreshold1": repr(s.threshold1), "parameterratio1": repr(s.ratio1),
        "parameterkneesize1": repr(s.knee1), "parameterrange1": repr(s.range1),
        "parameterProcessor1": "1" if s.p1 else "0", "Expander1": "1" if s.expander1 else "0",
        "parameterGate": "1" if s.gate else "0",
        "parametergatethreshold": repr(s.gate_threshold), "parametergatesize": repr(s.gate_size),
        "parametergateknee": repr(s.gate_knee), "parametergatebottom": repr(s.gate_bottom),
        "parametermaximize": "1" if s.maximize else "0",
        "DoNotLimitAbove0dB": "1" if s.do_not_limit else "0",
        "parametersubgain": repr(s.temp_db),
        "parameterattack": repr(s.attack), "parameterrelease": repr(s.release),
        "parameterrmslength": repr(s.rms_length), "parameterpeakhold": repr(s.peak_hold),
        "parameterlinkchannels": repr(s.link), "LinkChannels": repr(s.link),
        "parameterlookahead": repr(s.look_ahead),
    }
    return c


def base(**kw):
    """Threshold -20 dB, ratio 4 : 1, knee 0."""
    args = dict(threshold1=math.sqrt(0.1), ratio1=4.0, knee1=0.0)
    args.update(kw)
    return model.Settings(**args)


def static_rows():
    return [
        ("Logarithmic -20 dB 4 : 1", base(mode=2)),
        ("Squared -20 dB 4 : 1", base(mode=1)),
        ("Linear -20 dB 4 : 1", base(mode=0)),
        ("range 12 dB", base(mode=2, range1=12.0)),
        ("expander -40 dB 1 : 2", base(mode=2, threshold1=0.1, ratio1=2.0, expander1=True)),
        ("gate -40 dB, 6 dB, bottom 0", base(mode=2, p1=False, gate=True, gate_threshold=0.1, gate_size=6.0,
                                               gate_knee=0.0, gate_bottom=0.0)),
        ("ratio 20 (infinite)", base(mode=2, ratio1=20.0)),
        ("Maximize", base(mode=2, maximize=True)),
        ("DoNotLimitAbove0dB", base(mode=2, do_not_limit=True)),
        ("Temp gain +6 dB", base(mode=2, temp_db=6.0)),
        ("Squared expander -40 dB 1 : 2", base(mode=1, threshold1=0.1, ratio1=2.0, expander1=True)),
    ]


def measure_static(host):
    x = sine_table()
    for name, s in static_rows():
        y = host.render(x, state_changes(s))
        curve = s.curve()
        worst, where = 0.0, None
        ok = True
        for L, (gain, out_db) in zip(LEVELS, table_gains(x, y)):
            want = model.steady_rms_gain_db(s, L, curve)
            if L + want <= SILENT_DB:
                if out_db > -100.0:
                    ok, where = False, "%g dB in gives %.2f dB out, the model silence" % (L, out_db)
                continue
            err = abs(gain - want)
            if err > worst:
                worst, where = err, "%g dB in: %.4f dB measured, %.4f modelled" % (L, gain, want)
        check(ok and worst <= TOLERANCE, "static curve, %s (largest error %.4f dB)" % (name, worst), str(where))


def measure_custom(host, shape):
    """The custom level shape: the processor's curve is the shape's points squared."""
    x = sine_table()
    for mode in (1, 2):
        s = base(mode=mode)
        changes = state_changes(s)
        changes["EnabledCustomShape"] = "1"
        y = host.render(x, changes, shape=shape)
        curve = model.to_domain([(px * px, py * py, 0) for px, py in shape], mode)
        worst, where = 0.0, None
        ok = True
        for L, (gain, out_db) in zip(LEVELS, table_gains(x, y)):
            want = model.steady_rms_gain_db(s, L, curve)
            err = abs(gain - want)
            if err > worst:
                worst, where = err, "%g dB in: %.4f dB measured, %.4f modelled" % (L, gain, want)
        ok = ok and worst <= TOLERANCE
        check(ok, "custom shape, %s (largest error %.4f dB)" % (MODES[mode], worst), str(where))


def peak_model_gain_db(s, level_db):
    """Peak detector with instant attack and a slow logarithmic release: simulated per sample."""
    curve = s.curve()
    q = model.e_coef(RATE * s.release)
    n = np.arange(TAIL + 480)
    sig = math.sqrt(2.0) * 10.0 ** (level_db / 20.0) * np.sin(2 * np.pi * 1000.0 * n / RATE)
    i, _ = s.gains()
    y = i * abs(sig).max()
    out = 0.0
    pin = 0.0
    for k, v in enumerate(sig):
        xk = abs(i * v) + 1e-15
        y = xk if xk > y else math.exp((1 - q) * math.log(xk) + q * math.log(y))
        if k >= 480:
            g = s.gain_at(y, curve)
            out += (v * g) ** 2
            pin += v * v
    return db(out) - db(pin)


def measure_peak(host):
    s = base(mode=2, rms_length=0.0, attack=0.0, release=1.0)
    x = sine_table()
    y = host.render(x, state_changes(s))
    worst, where = 0.0, None
    shift = 0.0
    for L, (gain, _) in zip(LEVELS, table_gains(x, y)):
        want = peak_model_gain_db(s, L)
        err = abs(gain - want)
        if err > worst:
            worst, where = err, "%g dB in: %.4f measured, %.4f modelled" % (L, gain, want)
        # The RMS curve moved 3.01 dB on both axes, as far as the release droop lets it.
        rms = model.steady_rms_gain_db(base(mode=2), L + 10 * math.log10(2))
        shift = max(shift, abs(want - rms))
    check(worst <= TOLERANCE, "peak detector, RMS length 0, attack 0, release 1 s (largest error %.4f dB; "
          "the peak curve is the RMS curve moved 3.01 dB within %.3f dB of release droop)" % (worst, shift), str(where))


def measure_time_constants(host):
    attack, release = 0.005, 0.05
    s = base(mode=2, threshold1=0.1, ratio1=20.0, rms_length=0.0, attack=attack, release=release)
    seg = RATE // 2
    levels = [-30.0, -10.0, -30.0]
    x = np.concatenate([np.full(seg, 10.0 ** (L / 20.0)) for L in levels])
    x = np.stack([x, x])
    y = host.render(x, state_changes(s))
    T = 0.01
    follower = T / (y[0] / x[0])  # y = T / gain above the threshold
    lo, hi = 10.0 ** (-30 / 20.0), 10.0 ** (-10 / 20.0)
    target = 1.0 - math.exp(-1.0)
    up = (follower[seg:2 * seg] - lo) / (hi - lo)
    n_up = int(np.argmax(up >= target)) + 1          # samples since the step, counting the first
    down = (20 * np.log10(follower[2 * seg:]) - (-10.0)) / (-30.0 - (-10.0))
    n_down = int(np.argmax(down >= target)) + 1
    check(abs(n_up - RATE * attack) <= 1, "attack reaches 63 %% in amplitude after %d samples (r A = %g)" %
          (n_up, RATE * attack))
    check(abs(n_down - RATE * release) <= 1, "release reaches 63 %% in dB after %d samples (r R = %g)" %
          (n_down, RATE * release))


def measure_look_ahead(host):
    for rate, want in ((48000, 72), (44100, 66)):
        n = rate // 4
        x = np.zeros((2, n))
        x[:, 1000] = 0.5
        y, latency = host.render(x, {"parameterlookahead": "0.0015"}, rate=rate, info=True)
        at = int(np.argmax(np.abs(y[0])))
        check(latency == want and at == 1000 + want,
              "look-ahead 1.5 ms at %d Hz: %d samples reported, the impulse %d samples late (want %d)" %
              (rate, latency, at - 1000, want))


def measure_link(host):
    t = np.arange(SETTLE) / RATE
    left = math.sqrt(2.0) * 10.0 ** (-6 / 20.0) * np.sin(2 * np.pi * 1000.0 * t)
    right = math.sqrt(2.0) * 10.0 ** (-40 / 20.0) * np.sin(2 * np.pi * 1000.0 * t)
    x = np.stack([left, right])
    for link in (1.0, 0.0):
        s = base(mode=2, link=link)
        y = host.render(x, state_changes(s))
        a, b = SETTLE - TAIL, SETTLE
        got = [db(np.mean(y[c, a:b] ** 2)) - db(np.mean(x[c, a:b] ** 2)) for c in (0, 1)]
        pl, pr = np.mean(left[a:b] ** 2), np.mean(right[a:b] ** 2)
        if link == 1.0:
            want = [model.steady_rms_gain_db(s, db((pl + pr) / 2.0))] * 2   # one gain from the mean power
        else:
            want = [model.steady_rms_gain_db(s, db(pl)), model.steady_rms_gain_db(s, db(pr))]
        err = max(abs(g - w) for g, w in zip(got, want))
        check(err <= TOLERANCE, "link %g, loud left, quiet right: gains %.4f / %.4f dB, modelled %.4f / %.4f" %
              (link, got[0], got[1], want[0], want[1]))


def lsp_set(zuhost, lsp, name, display):
    """The normalised value whose display reads the wanted number (displays grow with the value)."""
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")

    def shown(v):
        r = subprocess.run([zuhost, lsp, "--set", "%s=%.9f" % (name, v), "--list"], capture_output=True, text=True,
                           env=env)
        for line in r.stdout.splitlines():
            f = line.split("\t")
            if len(f) >= 4 and f[1] == name:
                return float(f[3])
        raise RuntimeError("no parameter " + name)

    lo, hi = 0.0, 1.0
    for _ in range(30):
        mid = (lo + hi) / 2.0
        if shown(mid) < display:
            lo = mid
        else:
            hi = mid
    return hi


def measure_peer(host, zuhost, lsp, work):
    sets = {"al": -20.0, "cr": 4.0, "kn": 0.0, "at": 10.0, "rt": 100.0}
    args = []
    for k, v in sets.items():
        args += ["--set", "%s=%.9f" % (k, lsp_set(zuhost, lsp, k, v))]
    x = sine_table()
    src, out = os.path.join(work, "peer-in.wav"), os.path.join(work, "peer-out.wav")
    wavfile.write(src, RATE, x.T.astype(np.float32))
    r = subprocess.run([zuhost, lsp] + args + ["--input", src, "--output", out, "--quiet"], capture_output=True,
                       text=True, env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"))
    if not check(r.returncode == 0, "the LSP compressor renders the 1 kHz table", r.stderr[-500:]):
        return
    _, yp = wavfile.read(out)
    yp = np.asarray(yp, np.float64).T
    peer = table_gains(x, yp)
    print("peer: the LSP compressor, -20 dB 4 : 1, knee 0, against Brisca Logarithmic (reduction in dB)")
    # Brisca limits above full scale unless told not to; the peer does not.
    for limit in (True, False):
        s = base(mode=2, do_not_limit=not limit)
        ours = table_gains(x, host.render(x, state_changes(s)))
        print("peer: %s: " % ("limiting above 0 dB" if limit else "DoNotLimitAbove0dB") +
              ", ".join("%g: %.2f / %.2f" % (L, p[0], o[0]) for L, p, o in zip(LEVELS, peer, ours)))
        gaps = [(abs(p[0] - o[0]), L) for L, p, o in zip(LEVELS, peer, ours)
                if abs(L + 20.0) >= 6.0 and (L <= 0.0 or not limit)]
        worst, at = max(gaps)
        check(worst <= 0.5, "the peer's steady-state reduction is within 0.5 dB of ours away from the knee%s "
              "(largest gap %.3f dB at %g dB)" % (", up to full scale" if limit else ", up to +6 dB", worst, at))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--zuhost", required=True)
    ap.add_argument("--module", required=True)
    ap.add_argument("--lsp")
    ap.add_argument("--only", help="a comma-separated subset: static,peak,time,lookahead,link,peer,custom")
    ap.add_argument("--shape", help="level-shape points for custom: x,y;x,y;... (square roots of amplitudes)")
    a = ap.parse_args()
    only = set(a.only.split(",")) if a.only else {"static", "peak", "time", "lookahead", "link", "peer"}
    with tempfile.TemporaryDirectory(prefix="zu-measure-") as work:
        host = Host(a.zuhost, a.module, work)
        if "static" in only:
            measure_static(host)
        if "peak" in only:
            measure_peak(host)
        if "time" in only:
            measure_time_constants(host)
        if "lookahead" in only:
            measure_look_ahead(host)
        if "link" in only:
            measure_link(host)
        if "custom" in only and a.shape:
            measure_custom(host, [tuple(float(v) for v in p.split(",")) for p in a.shape.split(";")])
        if "peer" in only and a.lsp:
            measure_peer(host, a.zuhost, a.lsp, work)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
