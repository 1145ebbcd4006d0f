#!/usr/bin/env python3
"""Writes an Apple icon container (ICNS) from PNG images.

usage: write_icns.py OUT.icns TYPE=FILE.png ...   (TYPE e.g. icp4, ic07)
Each element is its four-letter type, its length (8 + data, big-endian) and
the PNG bytes; the file starts with "icns" and the total length.
"""
import struct
import sys


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    elements = b""
    for arg in argv[2:]:
        kind, _, path = arg.partition("=")
        if len(kind) != 4 or not path:
            sys.exit("bad element: " + arg)
        with open(path, "rb") as f:
            data = f.read()
        if not data.startswith(b"\x89PNG\r\n\x1a\n"):
            sys.exit(path + " is not a PNG file")
        elements += kind.encode("ascii") + struct.pack(">I", 8 + len(data)) + data
    with open(argv[1], "wb") as f:
        f.write(b"icns" + struct.pack(">I", 8 + len(elements)) + elements)


if __name__ == "__main__":
    main(sys.argv)
