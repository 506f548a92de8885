#!/usr/bin/python3
"""Digital silence through Brisca with its side-chain filter on: zuhost renders 10 s of zeros in
each mode but listening, with each filter stage, and every output sample must be an exact zero.

Usage: silence_brisca.py --zuhost ZUHOST --module PLUGIN.so|BUNDLE.vst3 [--work DIR]
Prints one line per case ("ok ..." or "FAIL ...") and exits 0 only when all passed.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

import numpy as np
from scipy.io import wavfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import brisca_state  # noqa: E402

RATE = 48000
SECONDS = 10

# Host parameter indices: 4 mode, 13 look-ahead, 14 side-chain, 15 minimal, 16 maximal,
# 18 secondary input, 19 gate, 26 ratio (processor 1).
FILTERS = [
    ("high- and low-pass", ["--set", "15=0.3", "--set", "16=0.7"], {}),
    ("secondary input", ["--set", "18=1", "--set", "15=0.3"], {}),
    ("pre-filter, three phases and equaliser", [],
     {"parameterSideChain": "1", "EnabledSideChain": "1", "DynamicsPsychoAcousticPrefiltering": "1",
      "ThreePhaseFiltering": "1", "SideChainEqEnabled": "1"}),
]
MODES = [("linear", "0"), ("squared", "0.5"), ("logarithmic", "1")]
EXTRAS = [("", []), (", look-ahead 10 ms, gate, ratio 4", ["--set", "13=0.31623", "--set", "19=1", "--set", "26=0.48795"])]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--zuhost", required=True)
    ap.add_argument("--module", required=True)
    ap.add_argument("--work")
    a = ap.parse_args()
    work = a.work or tempfile.mkdtemp(prefix="zu-silence-")
    failures = 0
    try:
        env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"))
        zeros = os.path.join(work, "zeros.wav")
        wavfile.write(zeros, RATE, np.zeros((RATE * SECONDS, 2), np.float32))
        for fname, fargs, keys in FILTERS:
            state = []
            if keys:
                path = os.path.join(work, "state.xml")
                brisca_state.make_state(a.zuhost, a.module, path, keys)
                state = ["--load-state", path]
            for mname, mode in MODES:
                for ename, eargs in EXTRAS:
                    out = os.path.join(work, "out.wav")
                    cmd = [a.zuhost, a.module] + state + ["--set", "14=1", "--set", "4=" + mode] + fargs + eargs + [
                        "--input", zeros, "--output", out, "--quiet"]
                    if "18=1" in fargs:
                        cmd[-1:-1] = ["--sidechain", zeros]
                    r = subprocess.run(cmd, env=env, capture_output=True, text=True)
                    what = "%s, %s mode%s" % (fname, mname, ename)
                    if r.returncode != 0:
                        print("FAIL %s: zuhost exit %d: %s" % (what, r.returncode, r.stderr[-500:]))
                        failures += 1
                        continue
                    _, x = wavfile.read(out)
                    bad = int(np.count_nonzero(x))
                    ok = bad == 0 and x.shape[0] == RATE * SECONDS
                    print(("ok " if ok else "FAIL ") + "%s: %d frames, %d samples not zero, largest %g" %
                          (what, x.shape[0], bad, float(np.max(np.abs(x))) if x.size else 0.0))
                    failures += 0 if ok else 1
        return 1 if failures else 0
    finally:
        if not a.work:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
