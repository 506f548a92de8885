"""Reads a style definition pack as a stranger would: the three header words, the index
(zlib, else plain XML) and the TGA payloads, and prints what it found."""
import struct
import sys
import xml.etree.ElementTree as ET
import zlib

data = open(sys.argv[1], "rb").read()
zero, n, d = struct.unpack("<III", data[:12])
assert zero == 0 and len(data) == 12 + n + d, (zero, n, d, len(data))
index = data[12:12 + n]
try:
    index = zlib.decompress(index)
except zlib.error:
    pass
block = data[12 + n:]
root = ET.fromstring(index)
print("root", root.tag)
for key in ("ResizeX", "maincolor0"):
    if key in root.attrib:
        print(key, root.attrib[key].rstrip("0").rstrip(".") if key == "ResizeX" else root.attrib[key])
cr = root.find("contentrendering")
print("contentrendering", 0 if cr is None else len(cr))
resources = root.find("resources")
print("resources", len(resources))
for entry in resources:
    payload = block[int(entry.get("offset")):int(entry.get("offset")) + int(entry.get("size"))]
    if entry.get("compressed") == "1":
        payload = zlib.decompress(payload)
    if payload[2] == 2 and payload[16] == 32:
        w, h = struct.unpack("<HH", payload[12:16])
        print(entry.get("id"), "%dx%d" % (w, h), payload[18:22].hex())
