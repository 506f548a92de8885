#!/usr/bin/env python3
"""Seeds of fuzz_style_definition: the style packs the tests build (minimal, with sizes, inverted
icons, a plain-XML index), written with struct and zlib; the fixture packs of the styles tests;
and the built-in style of BUILD_DIR without its font file (which the face names installed).
Usage: fuzz_style_definition.py OUT_DIR [BUILD_DIR]"""
import pathlib
import struct
import sys
import zlib

FONTS = ["normal", "bold", "italic", "small", "large1", "large2", "large3"]
CURSORS = ["arrow", "wait", "cross", "ibeam", "link", "no", "pen", "eraser", "selection", "move",
           "size", "arrowud", "arrowlr", "hollow"]


def tga(w, h, bgra):
    return bytes([0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0]) + struct.pack("<HHBB", w, h, 32, 0x28) + bytes(bgra) * (w * h)


def pack(root="", children="", extra=(), font_from_pack=False, compress_index=True):
    entries = [("cursor" + c, tga(2, 2, [1, 2, 3, 255]), True, 'hotx="1"') for c in CURSORS] + list(extra)
    fonts = "".join('<%s height="11"><face name="DejaVu Sans"/></%s>' % (f, f) for f in FONTS)
    if font_from_pack:
        fonts = fonts.replace('<normal height="11"><face name="DejaVu Sans"/>', '<normal id="fontnormal">')
    index = ('<?xml version="1.0" encoding="utf-8"?><zustyle iconcolor="102030FF" %s>'
             '<defaultcontrolsizes/><minimalcontrolsizes/>'
             '<colors text="FF000080" shape="00FF00" highlight="0000FFFF" light="FFFFFFFF" dark="202020FF" '
             'red="FF0000FF" green="00FF00FF" blue="0000FFFF" disabledalpha="0.5"/><fonts>%s</fonts>%s<resources>'
             % (root, fonts, children))
    data = b""
    for ident, payload, compressed, attrs in entries:
        body = zlib.compress(payload) if compressed else payload
        index += '<resource%s id="%s" offset="%d" size="%d" compressed="%d" %s/>' % (
            ident, ident, len(data), len(body), 1 if compressed else 0, attrs)
        data += body
    index += "</resources></zustyle>"
    raw = index.encode()
    if compress_index:
        raw = zlib.compress(raw)
    return struct.pack("<III", 0, len(raw), len(data)) + raw + data


def main():
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    sizes = " ".join('%s="%d"' % (k, 16) for k in ["maxstdiconsizex", "windowbordersizex", "checkboxiconsize"])
    seeds = {
        "minimal": pack(),
        "plain_index": pack(compress_index=False),
        "sizes": pack('ResizeX="1.25" ResizeY="1.5" ' + sizes,
                      '<contentrendering><panel invert="1" textshadowalpha="30"/></contentrendering>'),
        "icons": pack('inverticons="1"', extra=[("iconleft", tga(3, 2, [10, 20, 30, 40]), True, "")]),
    }
    for name, body in seeds.items():
        (out / ("style_%s.zurf" % name)).write_bytes(body)
    fixtures = pathlib.Path(__file__).resolve().parents[2] / "styles" / "data"
    for f in sorted(fixtures.glob("*.zurf")):
        (out / ("fixture_" + f.name)).write_bytes(f.read_bytes())
    if len(sys.argv) > 2:
        built = pathlib.Path(sys.argv[2]) / "tools" / "stylegen" / "Default.zurf"
        if built.exists():
            (out / "style_default.zurf").write_bytes(without_font(built.read_bytes()))


def without_font(data):
    """The pack with its font entry (the last payload) dropped and the fonts' "id" removed."""
    zero, n, d = struct.unpack("<III", data[:12])
    index = zlib.decompress(data[12:12 + n]).decode()
    start = index.index("<resourcefontdejavusans")
    entry = index[start:index.index("/>", start) + 2]
    offset = int(entry.split('offset="')[1].split('"')[0])
    index = index.replace(entry, "").replace(' id="fontdejavusans"', "")
    raw = zlib.compress(index.encode(), 9)
    return struct.pack("<III", 0, len(raw), offset) + raw + data[12 + n:12 + n + offset]


main()
