#!/usr/bin/python3
# Seeds for fuzz_preset_file: preset files with folders, unpacked presets and presets packed
# by zlib (upper and lower case hex) or as hex of plain XML, into the folder given.
import os
import sys
import zlib

out = sys.argv[1]
inner = '<?xml version="1.0" encoding="utf-8"?><preset name="z" Gain="3"><Curve x="1"/></preset>'
packed = zlib.compress(inner.encode(), 9).hex().upper()
files = {
    "plain.xml": '<Briscapresets><preset name="a" Gain="1"/><Directory Name="D"><preset name="b"><c/></preset>'
                 '<directory Name="E"><PRESET name="c"/></directory></Directory></Briscapresets>',
    "packed.xml": '<Briscapresets><preset name="z" compressed="1">%s</preset>'
                  '<preset name="y" compressed="1">%s</preset><preset name="x" compressed="1">%s</preset>'
                  '</Briscapresets>' % (packed, packed.lower(), inner.encode().hex()),
    "nameless.xml": '<settings><preset name="a"/><preset Gain="2"/></settings>',
}
for name, text in files.items():
    with open(os.path.join(out, name), "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="utf-8"?>\n' + text)
