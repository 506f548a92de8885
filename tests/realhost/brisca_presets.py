#!/usr/bin/python3
"""Writes a preset file of about SIZE bytes for the plug-in's preset steps: the plug-in's own
state (asked of it through zuhost) repeated as "preset" elements under the product's root.

Usage: brisca_presets.py ZUHOST MODULE PRODUCT OUT.xml SIZE
"""

import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib


def make_presets(zuhost, module, product, out, size):
    if os.path.isdir(module):
        name = os.path.basename(module.rstrip("/"))[:-len(".vst3")]
        module = os.path.join(module, "Contents", "x86_64-linux", name + ".so")
    with tempfile.NamedTemporaryFile(suffix=".bin") as chunk:
        subprocess.run([zuhost, module, "--save-state", chunk.name, "--quiet"], check=True, capture_output=True)
        data = open(chunk.name, "rb").read()
    try:
        data = zlib.decompress(data)
    except zlib.error:
        pass
    settings = ET.fromstring(data)
    root = ET.Element(product + "presets")
    written = 0
    n = 0
    while written < size:
        preset = ET.SubElement(root, "preset", dict(settings.attrib, name="preset %d" % n))
        preset.extend(list(settings))
        written += len(ET.tostring(preset))
        n += 1
    ET.ElementTree(root).write(out, xml_declaration=True, encoding="utf-8")


if __name__ == "__main__":
    make_presets(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5]))
