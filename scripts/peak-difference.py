#!/usr/bin/env python3
"""Prints the peak difference between two 32-bit float WAV files of the same layout, in dBFS
(-inf when they are equal sample for sample). Exits 2 when they differ in layout or length."""
import array
import math
import struct
import sys


def samples(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit(f"{path}: not a WAV file")
    pos, fmt, body = 12, None, None
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
        chunk = data[pos + 8:pos + 8 + size]
        if cid == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", chunk)
        elif cid == b"data":
            body = chunk
        pos += 8 + size + (size & 1)
    if fmt is None or body is None or fmt[5] != 32:
        sys.exit(f"{path}: not a 32-bit float WAV file")
    values = array.array("f")
    values.frombytes(body[: len(body) // 4 * 4])
    if sys.byteorder != "little":
        values.byteswap()
    return fmt[1], values


def main():
    (ca, a), (cb, b) = samples(sys.argv[1]), samples(sys.argv[2])
    if ca != cb or len(a) != len(b):
        print(f"different layouts: {ca} channels, {len(a)} values against {cb} channels, {len(b)} values")
        sys.exit(2)
    peak = max((abs(x - y) for x, y in zip(a, b)), default=0.0)
    print("-inf" if peak == 0.0 else f"{20.0 * math.log10(peak):.1f}")


main()
