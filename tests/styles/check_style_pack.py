#!/usr/bin/env python3
"""Checks a style definition pack with nothing of ours: the three header words, the zlib index
with the root "zustyle", every resource inside the data block, each image a 32-bit top-left TGA
that Pillow opens (icons 16 x 16, message bitmaps and cursors 32 x 32), the font uncompressed.
With a second pack, that pack's entry "zustyle" must inflate to the first pack's bytes.
Usage: check_style_pack.py PACK [EMBEDDING_PACK]"""
import io
import struct
import sys
import xml.etree.ElementTree as ET
import zlib

from PIL import Image

ICONS = ("left right up down add delete moveup movedown duplicate report list eye plus minus mul div "
         "close maximize unmaximize minimize help collapse load save saveas deletefile directory "
         "directoryup cancel ok default enable pencil selector eraser arrow clipboardcopy clipboardpaste "
         "process play pause zoomin zoomout zoomdefault bullet1 bullet2 bullet3 checkboxoff checkboxon "
         "checkboxgrayed www mail phone").split()
BITMAPS = "yes no notice question exclamation".split()
CURSORS = "arrow wait cross ibeam link no pen eraser selection move size arrowud arrowlr hollow".split()
FONTS = "normal bold italic small large1 large2 large3 large4".split()


def main():
    data = open(sys.argv[1], "rb").read()
    zero, n, d = struct.unpack("<III", data[:12])
    assert zero == 0, zero
    assert len(data) == 12 + n + d, (n, d, len(data))
    root = ET.fromstring(zlib.decompress(data[12:12 + n]))
    assert root.tag == "zustyle", root.tag
    block = data[12 + n:]
    entries = {}
    for e in root.find("resources"):
        offset, size = int(e.get("offset")), int(e.get("size"))
        assert e.tag == "resource" + e.get("id"), e.tag
        assert 0 <= offset and offset + size <= d, (e.get("id"), offset, size, d)
        payload = block[offset:offset + size]
        entries[e.get("id")] = (e, zlib.decompress(payload) if e.get("compressed") == "1" else payload)

    def image(ident, w, h):
        e, payload = entries[ident]
        assert e.get("compressed") == "1", ident
        assert payload[2] == 2 and payload[16] == 32 and payload[17] & 0x20, ident
        with Image.open(io.BytesIO(payload)) as im:
            im.load()
            assert im.size == (w, h), (ident, im.size)
            assert im.mode == "RGBA", (ident, im.mode)
            return im

    for name in ICONS:
        assert image("icon" + name, 16, 16).getextrema()[3][1] > 0, name
    for name in BITMAPS:
        image("bitmap" + name, 32, 32)
    for name in CURSORS:
        image("cursor" + name, 32, 32)
        e = entries["cursor" + name][0]
        assert 0 <= int(e.get("hotx")) < 32 and 0 <= int(e.get("hoty")) < 32, name
    fonts = root.find("fonts")
    for name in FONTS:
        f = fonts.find(name)
        assert f.find("face").get("name") == "DejaVu Sans", name
        e, payload = entries[f.get("id")]
        assert e.get("compressed") == "0" and payload[:4] == b"\0\1\0\0", name
    for name in ("iconon", "iconoff", "icongrayed"):
        assert root.find("controlcheckbox").get(name) in entries, name
    if len(sys.argv) > 2:
        outer = open(sys.argv[2], "rb").read()
        zero, n2, d2 = struct.unpack("<III", outer[:12])
        index = outer[12:12 + n2]
        try:
            index = zlib.decompress(index)
        except zlib.error:
            pass
        e = ET.fromstring(index).find("resources").find("resource[@id='zustyle']")
        body = outer[12 + n2 + int(e.get("offset")):12 + n2 + int(e.get("offset")) + int(e.get("size"))]
        if e.get("compressed") == "1":
            body = zlib.decompress(body)
        assert body == data, "the embedded style differs"
    print("ok: %d resources, index %d bytes, data %d bytes" % (len(entries), n, d))


main()
