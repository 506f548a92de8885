#!/usr/bin/python3
# Seeds for fuzz_exchange_reply: reply bodies as the exchange server sends them (hex of zlib
# or of plain XML) with indices, nested and matching folders, into the folder given.
import os
import sys
import zlib

out = sys.argv[1]
docs = {
    "indices": '<x><preset name="a" ExchangeIndex="0"/><preset name="b" ExchangeIndex="5"/>'
               '<preset name="c" ExchangeIndex="9223372036854775807"/></x>',
    "folders": '<x><Directory Name="leads"><preset name="bass" ExchangeIndex="7"/></Directory>'
               '<Directory Name="New"><preset name="n" ExchangeIndex="6"/><Directory Name="S">'
               '<preset name="m" ExchangeIndex="1"/></Directory></Directory></x>',
    "attributes": '<x a="1"/>',
}
for name, text in docs.items():
    data = text.encode()
    with open(os.path.join(out, name + "-zlib"), "w") as f:
        f.write(zlib.compress(data, 9).hex().upper())
    with open(os.path.join(out, name + "-plain"), "w") as f:
        f.write(data.hex())
