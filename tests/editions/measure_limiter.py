#!/usr/bin/python3
"""Measures BriscaLimiter through its real entry points: zuhost renders float WAVs, numpy measures.

Usage: measure_limiter.py --zuhost ZUHOST --vst2 PLUGIN.so --vst3 BUNDLE.vst3 [--work DIR]

Checks, one line each ("ok ..." or "FAIL ..."); exit 0 only when all passed:
- static curve: a 1 kHz sine at -60 .. +12 dBFS on both channels, knee 0, linear mode, threshold
  -20 dB, attack 0, release 500 ms: the output peak follows the three-point curve maximised to
  0 dB, min(level + 20, 0) dB (its RMS, so that clipping would not pass), within 0.05 dB;
- the same render through the VST 2 and the VST 3 entry is the same bit for bit (also with
  look-ahead, saturation "Clip 3" half wet and a ceiling);
- 48 kHz, attack 10 ms, look-ahead 250 %: both formats report a latency of 1200 samples.
"""

import argparse
import atexit
import os
import re
import subprocess
import sys
import shutil
import tempfile

import numpy as np
from scipy.io import wavfile

RATE = 48000
FAILED = False


def check(ok, what, detail=""):
    global FAILED
    print(("ok " if ok else "FAIL ") + what + ((" (" + detail + ")") if detail else ""))
    FAILED |= not ok


def render(zuhost, module, signal, sets, work, tag):
    src = os.path.join(work, tag + "-in.wav")
    out = os.path.join(work, tag + "-out.wav")
    wavfile.write(src, RATE, signal.T.astype(np.float32))
    cmd = [zuhost, module, "--input", src, "--output", out, "--quiet", "--info"]
    for s in sets:
        cmd += ["--set", s]
    r = subprocess.run(cmd, capture_output=True, text=True)
    if r.returncode != 0:
        raise SystemExit("FAIL zuhost: " + r.stderr[-1000:])
    _, y = wavfile.read(out)
    m = re.search(r"^latency: (\d+)$", r.stdout, re.M)
    return np.asarray(y, np.float32).T, int(m.group(1)) if m else -1


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--zuhost", required=True)
    ap.add_argument("--vst2", required=True)
    ap.add_argument("--vst3", required=True)
    ap.add_argument("--work")
    a = ap.parse_args()
    work = a.work or tempfile.mkdtemp()
    if not a.work:
        atexit.register(shutil.rmtree, work, True)
    os.makedirs(work, exist_ok=True)

    # Threshold -20 dB: the record holds the square root of the amplitude, 0.01 .. 1.
    t = 10 ** (-20 / 40)
    curve = ["Threshold=%.9f" % ((t - 0.01) / 0.99), "Knee size=0", "Mode (Advanced)=0", "Attack=0", "Release=1"]
    levels = np.arange(-60, 13, 6)
    seg = RATE // 2
    n = np.arange(seg * len(levels))
    amp = np.repeat(10 ** (levels / 20.0), seg)
    x = amp * np.sin(2 * np.pi * 1000 * n / RATE)
    y, _ = render(a.zuhost, a.vst2, np.stack([x, x]), curve, work, "static")
    worst = 0.0
    for i, level in enumerate(levels):
        part = y[0, i * seg + seg // 2:(i + 1) * seg]
        # The RMS, not the peak: a clipped sine would reach 0 dB peaks too, but not a sine's RMS.
        got = 10 * np.log10(np.mean(part.astype(np.float64) ** 2))
        want = min(level + 20.0, 0.0) + 10 * np.log10(0.5)
        worst = max(worst, abs(got - want))
    check(worst < 0.05, "static curve -60 .. +12 dBFS: RMS of a sine at min(level + 20, 0) dB peak",
          "worst %.4f dB" % worst)

    rng = np.random.default_rng(89)
    music = np.stack([np.sin(2 * np.pi * 220 * np.arange(RATE) / RATE), rng.standard_normal(RATE) * 0.3]) * 1.2
    for name, sets in [("defaults", []),
                       ("limiting", curve[:1] + ["Attack=0.5", "Look-ahead=0.5", "Input gain=0.7"]),
                       ("saturation", ["Dry/wet=0.5", "Mode (Saturation)=1", "Threshold (Saturation)=0.8",
                                       "Ceiling=0.75", "Threshold=0.4"])]:
        y2, _ = render(a.zuhost, a.vst2, music, sets, work, name + "2")
        y3, _ = render(a.zuhost, a.vst3, music, sets, work, name + "3")
        same = y2.shape == y3.shape and np.array_equal(y2.view(np.uint32), y3.view(np.uint32))
        check(same and np.max(np.abs(y2)) > 0.01, "VST 2 and VST 3 render the same bits: " + name)

    # Attack 10 ms on the fourth-power scale over 0 .. 0.1 s; look-ahead 250 % of 0 .. 400 %.
    sets = ["Attack=%.12f" % (0.1 ** 0.25), "Look-ahead=0.625"]
    for label, module in [("VST 2", a.vst2), ("VST 3", a.vst3)]:
        _, latency = render(a.zuhost, module, music[:, :4800], sets, work, "latency")
        check(latency == 1200, "latency 1200 at 48 kHz, attack 10 ms, look-ahead 250 %: " + label, str(latency))
    return 1 if FAILED else 0


if __name__ == "__main__":
    sys.exit(main())
