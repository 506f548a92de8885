#!/usr/bin/env python3
"""An independent builder and reader of large resource libraries and of programs carrying one.

build [--flags F] [--program P] [--index-length N] [--digest-of-stored] [--no-md5] DEF OUT
    Every element of DEF with a "source" attribute (a file relative to DEF's folder) becomes
    an entry in document order; the element gets "filestart", "filesize" and "md5". Flags: 1
    entries compressed, 2 index compressed, 4 bzip2 (else zlib). --index-length pads a raw
    index with line feeds to exactly N bytes; --digest-of-stored puts the digest of the stored
    (compressed) index into the tail instead of that of its text; --no-md5 leaves the entries
    without digests. With --program the library is appended to a copy of P, followed by
    "ZSFXZSFX" and its length.
extract [--sfx] LIB OUTDIR
    Checks the tail, the index digest and every entry's size and digest, and writes each entry
    to OUTDIR/<source> (OUTDIR/entry<N> without a source name).
"""
import argparse
import bz2
import hashlib
import os
import struct
import sys
import xml.etree.ElementTree as ET
import zlib

MAX_INDEX = 0x200000


def compress(data, bzip2):
    return bz2.compress(data, 9) if bzip2 else zlib.compress(data, 9)


def build(args):
    tree = ET.parse(args.definition)
    root = tree.getroot()
    folder = os.path.dirname(os.path.abspath(args.definition))
    bzip2 = bool(args.flags & 4)
    out = bytearray()
    for element in root.iter():
        source = element.get("source")
        if source is None:
            continue
        with open(os.path.join(folder, source), "rb") as f:
            content = f.read()
        element.set("filestart", str(len(out)))
        element.set("filesize", str(len(content)))
        if not args.no_md5:
            element.set("md5", hashlib.md5(content).hexdigest().upper())
        out += compress(content, bzip2) if args.flags & 1 else content
    text = b'<?xml version="1.0" encoding="utf-8"?>\n' + ET.tostring(root, encoding="utf-8", xml_declaration=False)
    if args.index_length is not None:
        if args.flags & 2 or args.index_length < len(text):
            sys.exit("make_lrl: --index-length needs a raw index of at most that length")
        text += b"\n" * (args.index_length - len(text))
    stored = compress(text, bzip2) if args.flags & 2 else text
    digest = hashlib.md5(stored if args.digest_of_stored else text).digest()
    out += stored + digest + struct.pack("<QI", len(stored), args.flags)
    if args.program:
        with open(args.program, "rb") as f:
            image = f.read()
        out = image + out + b"ZSFXZSFX" + struct.pack("<Q", len(out))
    temporary = args.out + ".tmp"
    with open(temporary, "wb") as f:
        f.write(out)
    os.replace(temporary, args.out)


def extract(args):
    with open(args.library, "rb") as f:
        data = f.read()
    if args.sfx:
        if data[-16:-8] != b"ZSFXZSFX":
            sys.exit("make_lrl: no payload")
        (n,) = struct.unpack("<Q", data[-8:])
        data = data[len(data) - 16 - n:len(data) - 16]
    digest = data[-28:-12]
    length, flags = struct.unpack("<QI", data[-12:])
    if length > MAX_INDEX or length > len(data) - 28:
        sys.exit("make_lrl: bad index length")
    end = len(data) - 28 - length
    stored = data[end:len(data) - 28]
    bzip2 = bool(flags & 4)
    text = (bz2.decompress(stored) if bzip2 else zlib.decompress(stored)) if flags & 2 else stored
    if hashlib.md5(text).digest() != digest:
        sys.exit("make_lrl: index digest differs")
    root = ET.fromstring(text)
    count = 0
    for element in root.iter():
        if element.get("filestart") is None:
            continue
        start, size = int(element.get("filestart")), int(element.get("filesize"))
        if start < 0 or size < 0 or start > end:
            sys.exit("make_lrl: entry outside the data")
        if flags & 1:
            unpacker = bz2.BZ2Decompressor() if bzip2 else zlib.decompressobj()
            content = unpacker.decompress(data[start:end])[:size]
        else:
            content = data[start:start + size] if start + size <= end else b""
        if len(content) != size:
            sys.exit("make_lrl: entry ends short")
        expected = element.get("md5")
        if expected and hashlib.md5(content).hexdigest().upper() != expected.upper():
            sys.exit("make_lrl: entry digest differs")
        name = element.get("source") or "entry%d" % count
        target = os.path.join(args.outdir, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(content)
        count += 1
    print("extracted %d entries" % count)


def main():
    parser = argparse.ArgumentParser()
    commands = parser.add_subparsers(dest="command", required=True)
    b = commands.add_parser("build")
    b.add_argument("--flags", type=lambda s: int(s, 0), default=7)
    b.add_argument("--program")
    b.add_argument("--index-length", type=int)
    b.add_argument("--digest-of-stored", action="store_true")
    b.add_argument("--no-md5", action="store_true")
    b.add_argument("definition")
    b.add_argument("out")
    e = commands.add_parser("extract")
    e.add_argument("--sfx", action="store_true")
    e.add_argument("library")
    e.add_argument("outdir")
    args = parser.parse_args()
    build(args) if args.command == "build" else extract(args)


if __name__ == "__main__":
    main()
