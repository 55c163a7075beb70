#!/usr/bin/env python3
"""Compares two pictures pixel for pixel: 8-bit RGB or RGBA PNG files (decoded, so two
encoders' different bytes for one picture count as the same), or a 24-bit X screen dump
from `xwd -root` (compared as RGB with a PNG's colour channels):
    same_pixels.py A.png B.png [MAX_DIFFERENT_PIXELS]
Prints the size, how many pixels differ and the largest difference in one channel; exits 1
when more pixels than allowed (default 0) differ, or the sizes or formats differ."""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import png_rows  # noqa: E402  (tools/png_rows.py, shared with the browser test)


def decode_xwd(data):
    """A ZPixmap of 32-bit pixels (X's TrueColor at depth 24), either byte order."""
    fields = struct.unpack(">25I", data[:100])
    header_size, pixmap_format, depth, width, height = fields[0], fields[2], fields[3], fields[4], fields[5]
    msb_first, bits_per_pixel, bytes_per_line, colours = fields[7], fields[11], fields[12], fields[19]
    if pixmap_format != 2 or depth != 24 or bits_per_pixel != 32:
        raise SystemExit("only 24-bit ZPixmap screen dumps are read")
    start = header_size + 12 * colours
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + 4 * width]
        row = bytearray()
        for x in range(width):
            pixel = line[4 * x:4 * x + 4]
            blue, green, red = (pixel[3], pixel[2], pixel[1]) if msb_first else (pixel[0], pixel[1], pixel[2])
            row += bytes((red, green, blue))
        rows.append(bytes(row))
    return width, height, 3, rows


def rgb(picture):
    width, height, channels, rows = picture
    if channels == 3:
        return picture
    return width, height, 3, [bytes(b for i, b in enumerate(r) if i % 4 != 3) for r in rows]


def decode(path):
    data = open(path, "rb").read()
    if path.endswith(".xwd"):
        return decode_xwd(data)
    try:
        return png_rows.decode_png(data)
    except ValueError as e:
        raise SystemExit(f"{path}: {e}")


def main():
    a, b = decode(sys.argv[1]), decode(sys.argv[2])
    if a[2] != b[2]:  # a screen dump has no alpha: compare colours only
        a, b = rgb(a), rgb(b)
    allowed = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    if a[:3] != b[:3]:
        print(f"different sizes or formats: {a[:3]} and {b[:3]}")
        return 1
    width, height, channels = a[:3]
    different, largest = 0, 0
    for row_a, row_b in zip(a[3], b[3]):
        if row_a == row_b:
            continue
        for x in range(width):
            pa = row_a[x * channels:(x + 1) * channels]
            pb = row_b[x * channels:(x + 1) * channels]
            if pa != pb:
                different += 1
                largest = max(largest, max(abs(i - j) for i, j in zip(pa, pb)))
    print(f"{width}x{height}: {different} pixels differ, by at most {largest} in a channel")
    return 0 if different <= allowed else 1


if __name__ == "__main__":
    sys.exit(main())
