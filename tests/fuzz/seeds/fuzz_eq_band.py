#!/usr/bin/python3
# Seeds for fuzz_eq_band: band documents as Python's ElementTree writes them, plain and
# zlib-compressed as band files (first byte below 0x80) and plain as clipboard data (0x80 and
# up), into the folder given.
import os
import sys
import xml.etree.ElementTree as ET
import zlib

out = sys.argv[1]
bands = [
    {"x": "3", "y": "6", "q": "0.707107", "type": "Peak"},
    {"x": "2.1", "y": "-12.5", "q": "4", "type": "LowShelf", "enabled": "0", "Harmonics.Depth": "0.5",
     "Harmonics.MaxCount": "3", "Harmonics.Semitones": "7"},
    {"x": "4.2", "y": "0", "type": "LowPass", "Order": "4", "L": "0"},
    {"x": "nan", "y": "1e300", "q": "-1", "type": "Notch", "Order": "99"},
]
for i, attributes in enumerate(bands):
    root = ET.Element("EqBand", attributes)
    harmonics = ET.SubElement(root, "Harmonics", {f"Item{k}": str((k + i) % 2) for k in range(10)})
    if i == 1:
        ET.SubElement(harmonics, "Item3", {"value": "1"})
    text = b'<?xml version="1.0" encoding="utf-8"?>\n' + ET.tostring(root)
    for name, data in ((f"file{i}", bytes([i]) + text), (f"zfile{i}", bytes([i + 6]) + zlib.compress(text, 9)),
                       (f"paste{i}", bytes([0x80 + i]) + text)):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
