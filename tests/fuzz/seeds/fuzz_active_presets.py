#!/usr/bin/env python3
"""Seeds of fuzz_active_presets: active-preset files with plain and zlib-compressed settings in
either case of hexadecimal, a folder, a nameless entry and one entry that is not hexadecimal.
Usage: fuzz_active_presets.py OUT_DIR [BUILD_DIR]"""
import pathlib
import sys
import zlib

SETTINGS = [
    b'<?xml version="1.0" encoding="utf-8"?><settings parametergain="1.5" parametermode="Cubic">'
    b'<ActivePreset Edit="1" CurrentActivePreset="3"/><Controllers/></settings>',
    b'<settings parametergain="0.25" ControllersEnabled="1" Bypass="1" MaxLFOBlockSize="64"/>',
]


def entry(name, data, compress, upper):
    text = (zlib.compress(data, 9) if compress else data).hex()
    name = '' if name is None else ' Name="%s"' % name
    return '<preset%s>%s</preset>' % (name, text.upper() if upper else text)


def main():
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    files = {
        "two": '<list>%s%s</list>' % (entry("Loud", SETTINGS[0], False, True), entry("Quiet", SETTINGS[1], True, False)),
        "folder": '<x><Directory Name="d">%s</Directory>%s%s</x>' % (
            entry("in", SETTINGS[1], False, False), entry(None, SETTINGS[1], True, True), entry("z", SETTINGS[0], True, True)),
        "badhex": '<list><preset Name="bad">4G00</preset>%s</list>' % entry("ok", SETTINGS[0], False, False),
    }
    for name, body in files.items():
        (out / ("seed_" + name)).write_text('<?xml version="1.0"?>' + body)


if __name__ == "__main__":
    main()
