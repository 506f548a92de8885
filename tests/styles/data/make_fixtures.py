#!/usr/bin/env python3
"""Writes the style pack fixtures of the styles tests (and fuzz seeds): a tiny complete style,
the same without "hollow", "colors", "radiobutton" or "knob", its index as plain XML, and two
damaged packs (short header, an index that is no zlib stream and no XML).
Usage: make_fixtures.py [OUT_DIR]  (default: this folder)"""
import pathlib
import struct
import sys
import zlib

FONTS = ["normal", "bold", "italic", "small", "large1", "large2", "large3", "large4"]
CURSORS = ["arrow", "wait", "cross", "ibeam", "link", "no", "pen", "eraser", "selection", "move",
           "size", "arrowud", "arrowlr", "hollow"]


def tga(w, h, bgra):
    return bytes([0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0]) + struct.pack("<HHBB", w, h, 32, 0x28) + bytes(bgra) * (w * h)


def state_set(name, attributes="", normal='<normal color="C0C0C0FF"/>'):
    return "<%s %s>%s</%s>" % (name, attributes, normal, name)


def window(name, extra=""):
    return ("<%s>" % name + state_set("image") +
            state_set("smallcaption", 'captionheight="12"') + state_set("normalcaption", 'captionheight="16"') +
            state_set("largecaption", 'captionheight="20"') + extra + "</%s>" % name)


def elements():
    e = {}
    for w in ("window", "panel", "control", "edit"):
        e[w] = window(w)
    e["menu"] = window("menu", state_set("selector") + state_set("selecteditem"))
    e["button"] = "<button>" + state_set("image", 'borderx="3"') + "</button>"
    e["captionbutton"] = "<captionbutton>" + state_set("image") + "</captionbutton>"
    check = state_set("image", 'borderx="6"') + state_set("on") + state_set("off") + state_set("grayed")
    e["checkbox"] = "<checkbox>" + check + "</checkbox>"
    e["radiobutton"] = "<radiobutton>" + check.replace('borderx="6"', 'borderx="7"') + "</radiobutton>"
    e["tracker"] = "<tracker>" + state_set("image") + state_set("selector") + "</tracker>"
    e["progressbar"] = "<progressbar>" + state_set("image") + state_set("selector") + "</progressbar>"
    dot = '<normal><image id="dot"/></normal>'
    e["rotator"] = "<rotator>" + state_set("image", "", dot) + state_set("selector", "", dot) + "</rotator>"
    e["knob"] = "<knob>" + state_set("valuebutton", "", '<normal><image id="face"/></normal>') + "</knob>"
    for bar in ("hscrollbar", "vscrollbar"):
        e[bar] = '<%s arrowsize="10">' % bar + state_set("image") + state_set("locator") + "</%s>" % bar
    for tabs in ("tabset", "menubar"):
        e[tabs] = "<%s>" % tabs + state_set("image") + state_set("item") + state_set("selecteditem") + "</%s>" % tabs
    e["controlcheckbox"] = '<controlcheckbox iconon="dot" iconoff="dot" icongrayed="dot"/>'
    e["listcontrol"] = "<listcontrol>" + state_set("selector") + state_set("selecteditem") + "</listcontrol>"
    e["treecontrol"] = "<treecontrol/>"
    e["splitter"] = "<splitter>" + state_set("vimage") + state_set("himage") + "</splitter>"
    return e


COLORS = ('<colors text="000000FF" shape="404040FF" highlight="3060C0FF" light="FFFFFFFF" dark="606060FF" '
          'red="C03030FF" green="30A030FF" blue="3060C0FF"/>')


def pack(name="Tiny", leave_out=(), compress_index=True):
    e = elements()
    for key in leave_out:
        e.pop(key, None)
    entries = [("cursor" + c, tga(2, 2, [1, 2, 3, 255]), 'hotx="1"') for c in CURSORS if "hollow" not in leave_out or c != "hollow"]
    entries += [("dot", tga(3, 3, [40, 40, 40, 255]), ""), ("face", tga(24, 24, [90, 90, 90, 255]), "")]
    fonts = "".join('<%s height="11"><face name="DejaVu Sans"/></%s>' % (f, f) for f in FONTS)
    index = ('<?xml version="1.0" encoding="utf-8"?>\n<zustyle iconcolor="202020FF" info="%s">'
             '<defaultcontrolsizes/><minimalcontrolsizes/><resources>' % name)
    data = b""
    for ident, payload, attrs in entries:
        body = zlib.compress(payload)
        index += '<resource%s id="%s" offset="%d" size="%d" compressed="1" %s/>' % (
            ident, ident, len(data), len(body), attrs)
        data += body
    index += "</resources>" + ("" if "colors" in leave_out else COLORS)
    index += "<fonts>%s</fonts>" % fonts + "".join(e.values()) + "</zustyle>"
    raw = index.encode()
    if compress_index:
        raw = zlib.compress(raw, 9)
    return struct.pack("<III", 0, len(raw), len(data)) + raw + data


def main():
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).parent
    out.mkdir(parents=True, exist_ok=True)
    tiny = pack()
    bad = bytearray(tiny)
    n = struct.unpack("<I", bad[4:8])[0]
    bad[12:12 + n] = b"\x78\x9c" + b"\xff" * (n - 2)
    fixtures = {
        "Tiny.zurf": tiny,
        "PlainIndex.zurf": pack("PlainIndex", compress_index=False),
        "NoHollow.zurf": pack("NoHollow", ["hollow"]),
        "NoColors.zurf": pack("NoColors", ["colors"]),
        "NoRadioButton.zurf": pack("NoRadioButton", ["radiobutton"]),
        "NoKnob.zurf": pack("NoKnob", ["knob"]),
        "ShortHeader.zurf": tiny[:10],
        "BadZlib.zurf": bytes(bad),
    }
    for name, body in fixtures.items():
        (out / name).write_bytes(body)


main()
