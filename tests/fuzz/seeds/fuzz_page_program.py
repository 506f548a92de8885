#!/usr/bin/python3
# Seeds for fuzz_page_program: a split byte, macro lines, then a page program.
import os
import sys

out = sys.argv[1]
cases = [
    (b"maindir={userdesktop}/x\nloop={loop}/y\n",
     b'<onsuccess><info type="success"/><execute destination="{maindir}/a.txt">Read</execute>'
     b'<execute destination="http://example.invalid/a/b"/><execute destination="{loop}"/><execute/>'
     b'<info type="introduction" title="T">text</info></onsuccess>'),
    (b"", b'<onstart><info title="One">1</info><info title="Two">2</info></onstart>'),
    (b"a={b}\nb={a}\n", b'<onabort><execute destination="{a}" wait="1" enabled="0"/><info type="abort"/></onabort>'),
]
for i, (table, program) in enumerate(cases):
    body = table + program
    split = (len(table) * 256 + len(body) - 1) // max(1, len(body)) if body else 0
    split = min(255, split)
    for flags in range(4):
        with open(os.path.join(out, f"seed-{i}-{flags}"), "wb") as f:
            f.write(bytes([(split & ~3) | flags]) + body)
