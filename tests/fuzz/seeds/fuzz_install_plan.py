#!/usr/bin/python3
# Seeds for fuzz_install_plan: setup definitions whose groups and copies install from the
# target's fixed data block (4096 bytes of "x"), below "{t}", plus destinations that must be
# refused ("{r}" expands to a relative folder).
import os
import sys

out = sys.argv[1]


def entry(name, start=0, size=16, op="create"):
    return f'<file name="{name}" op="{op}" filestart="{start}" filesize="{size}"/>'


cases = {
    "group-files": '<install name="B"><files destination="{t}/vst" path="out/B.dll">'
    + entry("") + entry("a.txt", 100, 200) + entry("b.bin", 0, 4096, "update")
    + '<dir name="d" op="create">' + entry("in.txt", 5, 5) + '</dir></files></install>',
    "copy-extensions": '<install name="B"><files destination="{t}/vst" ignoresubdirs="1">'
    + entry("B.dll") + '<dir name="B.vst3" op="create"><dir name="Contents" op="create">' + entry("b.dll", 10, 20)
    + '</dir></dir><copy destination="{t}/vst3"><extension src="dll" dst="vst3"/></copy>'
    '<copy destination="{t}/other" windows="0"/></files></install>',
    "presets-kept": '<install name="B"><files destination="{t}/presets" rewritable="0">'
    + entry("Bpresets.xml") + entry("x.xml", 1, 1) + '</files></install>',
    "delete-and-leave": '<install name="B"><files destination="{t}">'
    + entry("gone", op="delete") + entry("kept", op="leave") + '<dir name="old" op="delete"/></files></install>',
    "shortcuts": '<install name="B"><files destination="{t}/a">' + entry("f")
    + '</files><shortcut name="S" destination="{t}/a/f"/></install>',
    "two-groups": '<install name="B"><files destination="{t}/one">' + entry("1", 0, 1)
    + '</files><files destination="{t}/two/deeper">' + entry("2", 1, 2) + '</files></install>',
    "prefix-outside": '<install name="B"><files destination="x{t}/d">' + entry("f") + '</files></install>',
    "backslash-outside": '<install name="B"><files destination="\\v{t}/d">' + entry("f") + '</files></install>',
    "absolute-outside": '<install name="B"><files destination="/abs{t}">' + entry("f") + '</files></install>',
    "relative-macro": '<install name="B"><files destination="{r}/d">' + entry("f") + '</files></install>',
    "copy-outside": '<install name="B"><files destination="{t}/a">' + entry("f")
    + '<copy destination="{t}/../b"/></files></install>',
    "climbing-name": '<install name="B"><files destination="{t}/a">' + entry("../f") + '</files></install>',
}
for name, text in cases.items():
    with open(os.path.join(out, name + ".xml"), "w") as f:
        f.write('<?xml version="1.0" encoding="utf-8"?>' + text)
