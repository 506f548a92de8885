#!/usr/bin/python3
"""Checks BriscaMini through its real entry points against Brisca's: zuhost lists, saves, loads
and renders, Python compares.

Usage: check_mini.py --zuhost ZUHOST --mini PLUGIN.so --mini3 BUNDLE.vst3 --full PLUGIN.so [--work DIR]

Checks, one line each ("ok ..." or "FAIL ..."); exit 0 only when all passed:
- the host's list is Brisca's without the side-chain records and the multi-parameters (VST 2
  and VST 3 alike); "Processor 2" stays; the gate threshold stands 5 places earlier;
- a saved state has no upsampling, multi-parameter or active-preset key, in the document or in
  any setting slot;
- Brisca's state with side-chain filter, multi-parameter and upsampling keys loads; the filter
  keys are read and stored again, the other keys are gone;
- filter keys that no record could give are held to the records' ranges, and the output stays
  finite;
- "upsampling" 4 in a state changes nothing (Brisca's output does change);
- one state renders the same bits through Brisca, the mini's VST 2 and the mini's VST 3 file.
"""

import argparse
import atexit
import os
import subprocess
import sys
import shutil
import tempfile
import xml.etree.ElementTree as ET
import zlib

import numpy as np
from scipy.io import wavfile

RATE = 48000
FAILED = False


def check(ok, what, detail=""):
    global FAILED
    print(("ok " if ok else "FAIL ") + what + ((" (" + detail + ")") if detail else ""))
    FAILED |= not ok


def run(cmd):
    r = subprocess.run(cmd, capture_output=True, text=True)
    if r.returncode != 0:
        raise SystemExit("FAIL " + " ".join(cmd) + ": " + r.stderr[-1000:])
    return r.stdout


def names(zuhost, module):
    rows = [line.split("\t") for line in run([zuhost, module, "--list"]).splitlines() if "\t" in line]
    return [row[1] for row in rows]


def read_state(path):
    data = open(path, "rb").read()
    try:
        data = zlib.decompress(data)
    except zlib.error:
        pass
    return ET.fromstring(data)


def save_state(zuhost, module, work, tag, load=None):
    out = os.path.join(work, tag + ".state")
    cmd = [zuhost, module, "--quiet", "--save-state", out]
    if load:
        cmd += ["--load-state", load]
    run(cmd)
    return read_state(out)


def write_state(root, path):
    open(path, "wb").write(ET.tostring(root, encoding="utf-8", xml_declaration=True))
    return path


def render(zuhost, module, state, work, tag):
    out = os.path.join(work, tag + ".wav")
    run([zuhost, module, "--quiet", "--signal", "drums", "--length", "2", "--channels", "2", "--load-state", state,
         "--output", out])
    _, y = wavfile.read(out)
    return np.asarray(y, np.float32)


ABSENT_KEYS = ["upsampling", "hqupsampling", "Edit", "CurrentActivePreset"]
ABSENT_ELEMENTS = ["MultiParameters", "ActivePreset"]


def absent_keys(root):
    found = []
    for e in root.iter():
        found += [e.tag + "@" + k for k in ABSENT_KEYS if k in e.attrib]
        if e.tag in ABSENT_ELEMENTS:
            found.append(e.tag)
    return found


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--zuhost", required=True)
    ap.add_argument("--mini", required=True)
    ap.add_argument("--mini3", required=True)
    ap.add_argument("--full", required=True)
    ap.add_argument("--work")
    a = ap.parse_args()
    work = a.work or tempfile.mkdtemp()
    if not a.work:
        atexit.register(shutil.rmtree, work, True)
    os.makedirs(work, exist_ok=True)

    # The host's parameter list.
    full = names(a.zuhost, a.full)
    mini = names(a.zuhost, a.mini)
    expected = [n for n in full if "(Side-chain" not in n and not n.startswith("Side-chain") and
                not n.startswith("Use secondary") and not n.startswith("MultiParameter")]
    check(mini == expected, "the host list is Brisca's without side chain and multi-parameters",
          "%d entries, Brisca %d" % (len(mini), len(full)))
    check(not any(n.startswith("MultiParameter") for n in mini) and any(n.startswith("MultiParameter") for n in full),
          "no \"MultiParameter\" record")
    check(any(n.startswith("Processor 2") for n in mini), "\"Processor 2\" listed")
    gate = [i for i, n in enumerate(mini) if n.startswith("Threshold (Gate")]
    gate_full = [i for i, n in enumerate(full) if n.startswith("Threshold (Gate")]
    check(len(gate) == 1 and len(gate_full) == 1 and gate[0] == gate_full[0] - 5, "gate threshold 5 places earlier",
          "%s against %s" % (gate, gate_full))
    # VST 3 titles are the records' names; ids from 10000 on are the MIDI controllers.
    rows = [line.split("\t") for line in run([a.zuhost, a.mini3, "--list"]).splitlines() if "\t" in line]
    own = [r[1] for r in rows if int(r[5][3:]) < 10000]
    bad = [t for t in own if t.startswith("MultiParameter") or t in ("Side-chain", "Minimal", "Maximal", "Resonance",
                                                                   "Use secondary input channel")]
    check(len(own) == len(mini) and not bad and "Processor 2" in own, "the VST 3 file lists the same parameters",
          "%d against %d; %s" % (len(own), len(mini), bad))

    # The stored state.
    root = save_state(a.zuhost, a.mini, work, "mini")
    check(not absent_keys(root), "no upsampling, multi-parameter or active-preset key", ", ".join(absent_keys(root)))
    check(any(k.startswith("SideChain") for k in root.attrib), "the processor's side-chain keys are stored")

    # Brisca's state, with the keys the mini has no use for, and a side-chain filter.
    brisca = save_state(a.zuhost, a.full, work, "brisca")
    check(brisca.find("MultiParameters") is not None and "upsampling" in brisca.attrib,
          "Brisca writes the keys the mini leaves out")
    brisca.set("upsampling", "4")
    brisca.set("hqupsampling", "0")
    brisca.set("EnabledSideChain", "1")
    brisca.set("SideChainMinF", "250")
    brisca.set("SideChainMaxF", "4000")
    brisca.set("parameterthreshold1", "0.2")
    brisca.set("parameterratio1", "6")
    brisca.set("parametersidechainhighpass", "2.5")
    loaded = save_state(a.zuhost, a.mini, work, "loaded", write_state(brisca, os.path.join(work, "brisca-edited.xml")))
    check(loaded.get("SideChainMinF") == "250" and loaded.get("SideChainMaxF") == "4000" and
          loaded.get("EnabledSideChain") == "1", "the side-chain filter keys are read and stored again")
    check(loaded.get("parameterthreshold1") == "0.2" and loaded.get("parameterratio1") == "6",
          "the parameters of Brisca's state are loaded")
    check(not absent_keys(loaded) and "parametersidechainhighpass" not in loaded.attrib,
          "stored without the absent keys", ", ".join(absent_keys(loaded)))

    # Filter keys no record could give: held to the records' ranges, the output stays finite.
    hostile = ET.fromstring(ET.tostring(brisca))
    hostile.set("SideChainResonance", "0")
    hostile.set("SideChainMaxQ", "nan")
    hostile.set("SideChainMinF", "-5")
    hostile.set("SideChainMaxF", "1e9")
    path = write_state(hostile, os.path.join(work, "hostile.xml"))
    stored = save_state(a.zuhost, a.mini, work, "hostile-stored", path)
    check([float(stored.get(k)) for k in ("SideChainResonance", "SideChainMaxQ", "SideChainMinF", "SideChainMaxF")] ==
          [0.1, 0.5, 20.0, 20000.0], "hostile filter keys are held to the records' ranges",
          str([stored.get(k) for k in ("SideChainResonance", "SideChainMaxQ", "SideChainMinF", "SideChainMaxF")]))
    y = render(a.zuhost, a.mini, path, work, "hostile")
    check(bool(np.isfinite(y).all()) and float(np.abs(y).max()) > 0.01, "and the output is finite")

    # Upsampling: the mini stays at the host rate.
    plain = brisca
    for k in ["EnabledSideChain", "SideChainMinF", "SideChainMaxF", "parametersidechainhighpass"]:
        plain.attrib.pop(k, None)
    plain.set("upsampling", "1")
    at1 = write_state(plain, os.path.join(work, "up1.xml"))
    plain.set("upsampling", "4")
    at4 = write_state(plain, os.path.join(work, "up4.xml"))
    m1 = render(a.zuhost, a.mini, at1, work, "mini-up1")
    m4 = render(a.zuhost, a.mini, at4, work, "mini-up4")
    f1 = render(a.zuhost, a.full, at1, work, "full-up1")
    f4 = render(a.zuhost, a.full, at4, work, "full-up4")
    check(np.abs(m1 - np.asarray(render(a.zuhost, a.mini, at1, work, "dry"), np.float32)).max() == 0,
          "renders repeat")
    check(np.array_equal(m1, m4), "\"upsampling\" 4 is processed at the host rate")
    check(not np.array_equal(f1, f4), "Brisca's output changes with \"upsampling\" 4")
    check(np.array_equal(m1, f1), "the mini renders Brisca's bits without the side chain",
          "max diff %g" % float(np.abs(m1 - f1).max()))
    check(np.array_equal(m1, render(a.zuhost, a.mini3, at1, work, "mini3-up1")), "VST 2 = VST 3 bit for bit")
    check(float(np.abs(m1).max()) > 0.01, "the render is not silent")
    return 1 if FAILED else 0


if __name__ == "__main__":
    sys.exit(main())
