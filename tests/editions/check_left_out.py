#!/usr/bin/python3
"""Checks that a plug-in file carries no class of a feature its edition leaves out, reading the
demangled symbols `nm -C --defined-only` lists.

Usage: check_left_out.py --nm NM --absent FILE... --present FILE...

Every file after --absent must hold no symbol of any feature class below; every file after
--present (the full product) must hold symbols of every pattern, so that a pattern that no
longer matches anything (a class renamed) fails here instead of passing silently. Each absent
file must still show the classes every edition keeps, so an unreadable file cannot pass.
Prints one line per check ("ok ..." or "FAIL ..."); exit 0 only when all passed.
"""

import argparse
import re
import subprocess
import sys

# feature -> patterns of the classes that belong to it alone.
FEATURES = {
    "multi-parameters": [
        r"\bZuMultiParameter",  # the multi-parameter, its names tables, the adapter's set
        r"\bZuAdapterMultiParameters\b",
        r"\bZuParameterToEditContainer\b",
        r"\bZuAdapterEditor::MultiParameterControls\b",  # the buttons and the page
        r"\bZuAdapterEditor::MultiParameterEditor\b",  # the editor window
    ],
    "meters panel": [
        r"\bZuPeakMeter",  # the peak, gain-reduction and loudness meters and their axes
        r"\bZuMeterBallistics\b",
        r"\bZuMeterMenuItem\b",
        r"\bZuAdapterEditor::MeterSet\b",
        r"\bZuAudioIntegratedLoudnessComputer\b",
        r"\bZuAudioBlockProcessor\b",
    ],
    "side-chain equaliser window": [
        r"\bBriscaAudioEffectPlugin::ZuSideChainEqSettings\b",
        r"\bBriscaOpenSideChainEqSettings\b",
        r"\bZuEqualizerEditor\b",  # the equaliser's editor side, which only that window shows
    ],
    "upsampling": [
        r"\bZuOversampler",  # the oversampler, its filters, the frame's stage over it
        r"\bZuUpsamplingStage\b",
    ],
}

# Classes every edition keeps: their absence means nm read nothing useful.
KEPT = [r"\bBriscaAudioEffectPlugin::", r"\bZuAdapterEditor::", r"\bZuAudioEffectPluginToAudioPluginAdapter::"]


def symbols(nm, path):
    out = subprocess.run([nm, "-C", "--defined-only", path], check=True, capture_output=True, text=True).stdout
    names = []
    for line in out.splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3:
            names.append(parts[2])
    return names


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--nm", default="nm")
    parser.add_argument("--absent", nargs="+", required=True)
    parser.add_argument("--present", nargs="+", required=True)
    args = parser.parse_args()
    failed = False

    def report(ok, text):
        nonlocal failed
        failed = failed or not ok
        print(("ok " if ok else "FAIL ") + text)

    for path in args.absent:
        names = symbols(args.nm, path)
        for pattern in KEPT:
            report(any(re.search(pattern, n) for n in names), f"{path}: kept classes present ({pattern})")
        for feature, patterns in FEATURES.items():
            hits = [n for n in names if any(re.search(p, n) for p in patterns)]
            report(not hits, f"{path}: no class of the {feature} ({len(hits)} symbols)")
            for n in hits[:10]:
                print("    " + n)

    for path in args.present:
        names = symbols(args.nm, path)
        for feature, patterns in FEATURES.items():
            for p in patterns:
                count = sum(1 for n in names if re.search(p, n))
                report(count > 0, f"{path}: the {feature} pattern {p} matches ({count} symbols)")

    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
