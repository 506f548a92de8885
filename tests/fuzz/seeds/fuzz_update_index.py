#!/usr/bin/python3
# Seeds for fuzz_update_index: update indexes as the server sends them (the target signs each).
import os
import sys

out = sys.argv[1]
cases = {
    "updates": '<index><update name="later" time="2012-03-05 09:05:08" size="10" filename="dist/b.lrl" '
    'restart="1">Better</update><update name="same" time="2012-03-05 09:05:07" size="1" filename="a"/></index>',
    "packages": '<index><update name="had" package="1" time="2012-01-01 10:00:00" size="1" filename="d"/>'
    '<update name="new" package="1" time="2012-01-02 10:00:00.5" size="1" filename="e" '
    'showinfo="&lt;b&gt;Restart" execute="tools/run.exe"/></index>',
    "bad-time": '<index><update name="x" time="2012-13-40 99:99:99" size="1" filename="x"/></index>',
    "other-children": '<index><note/><update name="y" time="2013-01-01 00:00:00" size="1" filename="y"/></index>',
}
for name, text in cases.items():
    with open(os.path.join(out, name + ".xml"), "w") as f:
        f.write('<?xml version="1.0" encoding="utf-8"?>' + text)
