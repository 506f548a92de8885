#!/usr/bin/python3
"""A model of the random mix of presets, written from its description: predicts the settings a
mix breeds from a preset file at a given random state and compares them with what the manager
loaded.

Usage: random_mix_model.py PRESETS.xml SEED RESULT.xml [--expect-count N]

The random state steps as x = x * 214013 + 2531011 (32 bits) and a draw is r = x >> 16; a choice
among N is r mod N, a bit is r & 1, a child's fate r & 7. Prints "ok ..." or "FAIL ..." lines
and exits 0 only when the result equals the prediction attribute for attribute.
"""

import binascii
import copy
import sys
import xml.etree.ElementTree as ET
import zlib


class Random:
    def __init__(self, seed):
        self.x = seed & 0xFFFFFFFF

    def draw(self):
        self.x = (self.x * 214013 + 2531011) & 0xFFFFFFFF
        return self.x >> 16

    def bit(self):
        return self.draw() & 1


def same(a, b):
    return a.lower() == b.lower()


def collect(element, out):
    for c in element:
        if same(c.tag, "preset"):
            out.append(c)
    for c in element:
        if same(c.tag, "Directory"):
            collect(c, out)


def decode(preset):
    if "compressed" not in preset.attrib:
        return copy.deepcopy(preset)
    raw = binascii.unhexlify((preset.text or "").strip())
    try:
        raw = zlib.decompress(raw)
    except zlib.error:
        pass
    return ET.fromstring(raw)


def text(e):
    return (e.text or "").strip()


def mix(b, o, rnd):
    if rnd.bit():
        b.text = o.text
    for c in list(b):
        match = next((p for p in o if same(p.tag, c.tag)), None)
        if match is None:
            continue
        s = rnd.draw() & 7
        if s == 1:
            c.tag, c.text, c.attrib = match.tag, match.text, dict(match.attrib)
            for g in list(c):
                c.remove(g)
            for g in match:
                c.append(copy.deepcopy(g))
        elif s >= 2:
            mix(c, match, rnd)
        o.remove(match)
    for p in list(o):
        if rnd.bit():
            shallow = ET.Element(p.tag, dict(p.attrib))
            shallow.text = p.text
            b.append(shallow)
    # Attributes are kept in name order, case ignored.
    for name in sorted(o.attrib, key=str.lower):
        if rnd.bit():
            old = next((k for k in b.attrib if same(k, name)), None)
            if old is not None:
                del b.attrib[old]
            b.attrib[name] = o.attrib[name]


def folder(root, name):
    return next((c for c in root if same(c.tag, "Directory") and same(c.get("Name", ""), name)), None)


def predict(root, rnd):
    r = folder(root, "Randomizer")
    source, multi = (r if r is not None else root), False
    if r is None or rnd.bit():
        m = folder(root, "Randomizer Multi")
        if m is not None:
            source, multi = m, True
    presets = []
    collect(source, presets)
    n = len(presets)
    if n <= 1:
        return None, 0
    k = min(n // 2, 8) if multi else max(1, min(5, int(n ** 0.3333)))
    b = decode(presets.pop(rnd.draw() % n))
    for _ in range(k):
        o = decode(presets.pop(rnd.draw() % len(presets)))
        mix(b, o, rnd)
    active = next((c for c in b if same(c.tag, "ActivePreset")), None)
    if active is None:
        active = ET.SubElement(b, "ActivePreset")
    active.set("Edit", "1")
    return b, n * n if multi else n


def differences(a, b, path, out):
    if not same(a.tag, b.tag):
        out.append("%s: element %s against %s" % (path, a.tag, b.tag))
        return
    if {k.lower(): v for k, v in a.attrib.items()} != {k.lower(): v for k, v in b.attrib.items()}:
        out.append("%s: attributes %s against %s" % (path, sorted(a.attrib.items()), sorted(b.attrib.items())))
    if text(a) != text(b):
        out.append("%s: text %r against %r" % (path, text(a), text(b)))
    ca, cb = list(a), list(b)
    if len(ca) != len(cb):
        out.append("%s: %d children against %d" % (path, len(ca), len(cb)))
    for i, (x, y) in enumerate(zip(ca, cb)):
        differences(x, y, "%s/%s[%d]" % (path, x.tag, i), out)


def main():
    presets, seed, result = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    expected, count = predict(ET.parse(presets).getroot(), Random(seed))
    got = ET.parse(result).getroot()
    out = []
    differences(expected, got, expected.tag, out)
    for line in out:
        print("FAIL " + line)
    print("ok count %d" % count if not out else "FAIL the mix differs")
    if "--expect-count" in sys.argv:
        want = int(sys.argv[sys.argv.index("--expect-count") + 1])
        if want != count:
            print("FAIL count %d, the manager answered %d" % (count, want))
            return 1
    return 1 if out else 0


if __name__ == "__main__":
    sys.exit(main())
