#!/usr/bin/env python3
"""Compares two PNG files pixel by pixel (8-bit grey, RGB or RGBA, not interlaced; standard
library only). Prints nothing and exits 0 when the pixels are equal; otherwise prints how many
pixels differ, the box that holds them and the largest channel difference, and exits 1."""
import struct
import sys
import zlib


def decode(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG file")
    pos, idat, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    channels = {0: 1, 2: 3, 4: 2, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise ValueError(path + ": only 8-bit, non-interlaced grey, RGB or RGBA")
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        row = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 1:
            for i in range(channels, stride):
                row[i] = (row[i] + row[i - channels]) & 255
        elif kind == 2:
            for i in range(stride):
                row[i] = (row[i] + previous[i]) & 255
        elif kind == 3:
            for i in range(stride):
                left = row[i - channels] if i >= channels else 0
                row[i] = (row[i] + ((left + previous[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = row[i - channels] if i >= channels else 0
                b = previous[i]
                c = previous[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                row[i] = (row[i] + pred) & 255
        rows.append(bytes(row))
        previous = row
    return width, height, channels, rows


def main():
    a, b = decode(sys.argv[1]), decode(sys.argv[2])
    if a[:3] != b[:3]:
        print("size or format differs: %dx%d/%d against %dx%d/%d" % (a[:3] + b[:3]))
        return 1
    width, height, channels = a[:3]
    count, worst, box = 0, 0, [width, height, -1, -1]
    for y, (ra, rb) in enumerate(zip(a[3], b[3])):
        if ra == rb:
            continue
        for x in range(width):
            pa, pb = ra[x * channels:(x + 1) * channels], rb[x * channels:(x + 1) * channels]
            if pa != pb:
                count += 1
                worst = max(worst, max(abs(p - q) for p, q in zip(pa, pb)))
                box = [min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y)]
    if count == 0:
        return 0
    print("%d pixels differ, within x %d..%d, y %d..%d, by up to %d" % (count, box[0], box[2], box[1], box[3], worst))
    return 1


if __name__ == "__main__":
    sys.exit(main())
