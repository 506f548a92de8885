#!/usr/bin/python3
# Seeds for fuzz_registry_store: value files of every type, as the store writes them.
import os
import sys

out = sys.argv[1]
head = '<?xml version="1.0" encoding="UTF-8"?>\n<key>\n'
values = [
    ("DisplayName", "string", "Brisca".encode("utf-16-le") + b"\0\0"),
    ("Path", "expandable", "%HOME%/x".encode("utf-16-le") + b"\0\0"),
    ("NoModify", "number32", (1).to_bytes(4, "little")),
    ("Big", "number64", (1 << 40).to_bytes(8, "little")),
    ("List", "multistring", "a\0b\0\0".encode("utf-16-le")),
    ("Blob &amp; more", "binary", bytes(range(8))),
]
for i in range(len(values) + 1):
    body = head
    for name, kind, data in values[:i]:
        body += f'\t<value name="{name}" type="{kind}" data="{data.hex().upper()}"/>\n'
    body += "</key>\n"
    with open(os.path.join(out, f"seed-{i}"), "w", encoding="utf-8") as f:
        f.write(body)
