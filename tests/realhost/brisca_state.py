#!/usr/bin/python3
"""Writes a plug-in state document with some keys changed: the plug-in's own state (asked of it
through zuhost), decompressed, the given attributes set on every element that carries the
parameters (the document and its setting slots), written as plain XML, which the state load takes.

Usage: brisca_state.py ZUHOST MODULE OUT.xml KEY=VALUE ...
Parameters are "parameter" + identifier in their own units; other keys are the product's.
"""

import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib


def saved_state(zuhost, module):
    """The plug-in's own state document as zuhost saves it, decompressed and parsed."""
    # Both formats keep the same document; a bundle's file answers it on the VST 2 road too.
    if os.path.isdir(module):
        name = os.path.basename(module.rstrip("/"))[:-len(".vst3")]
        module = os.path.join(module, "Contents", "x86_64-linux", name + ".so")
    with tempfile.NamedTemporaryFile(suffix=".bin") as chunk:
        subprocess.run([zuhost, module, "--save-state", chunk.name, "--quiet"], check=True,
                       capture_output=True)
        data = open(chunk.name, "rb").read()
    try:
        data = zlib.decompress(data)
    except zlib.error:
        pass
    return ET.fromstring(data)


def make_state(zuhost, module, out, changes, shape=None):
    """shape: (x, y) points of the level shape (square roots of amplitudes), or None to keep it."""
    root = saved_state(zuhost, module)
    holders = [e for e in root.iter() if "parameterattack" in e.attrib] or [root]
    for e in holders:
        for k, v in changes.items():
            e.set(k, str(v))
        if shape is not None:
            graph = e.find("graph")
            if graph is None:
                graph = ET.SubElement(e, "graph")
            for p in list(graph.findall("Point")):
                graph.remove(p)
            for x, y in shape:
                ET.SubElement(graph, "Point", {"x": repr(float(x)), "y": repr(float(y))})
    ET.ElementTree(root).write(out, xml_declaration=True, encoding="utf-8")


if __name__ == "__main__":
    make_state(sys.argv[1], sys.argv[2], sys.argv[3], dict(a.split("=", 1) for a in sys.argv[4:]))
