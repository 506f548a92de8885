#!/usr/bin/python3
"""Writes a preset file of about SIZE bytes for the plug-in's preset steps: the plug-in's own
state (asked of it through zuhost) repeated as "preset" elements under the product's root.

Usage: brisca_presets.py ZUHOST MODULE PRODUCT OUT.xml SIZE
"""

import os
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import brisca_state  # noqa: E402


def make_presets(zuhost, module, product, out, size):
    settings = brisca_state.saved_state(zuhost, module)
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
