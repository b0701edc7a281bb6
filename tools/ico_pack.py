#!/usr/bin/env python3
"""Packs raw pixel files into a Windows icon file (BMP-style entries).

Usage: ico_pack.py OUTPUT ENTRY...

Each ENTRY is BITS:SIZE:RGBA[:RGB]
  BITS  4, 8 or 32 bits per pixel
  SIZE  width and height in pixels (1..256)
  RGBA  raw 8-bit RGBA pixels, SIZE x SIZE, top row first; its alpha channel
        gives the transparency mask, and for 32 bits also the colours
  RGB   (4 and 8 bits only) raw 8-bit RGB pixels, already reduced to at most
        15 (4 bits) or 255 (8 bits) colours; they become the palette

Entries are written in the order given. Pixels whose alpha is below 128 are
transparent in the 4 and 8 bit images (mask bit set, colour black); in the
32-bit images only fully transparent pixels get the mask bit.
Only the Python standard library is used.
"""
import struct
import sys


def row_stride(bits_per_row):
    return ((bits_per_row + 31) // 32) * 4


def and_mask(alpha, size, threshold):
    stride = row_stride(size)
    out = bytearray()
    for y in reversed(range(size)):
        row = bytearray(stride)
        for x in range(size):
            if alpha[y * size + x] < threshold:
                row[x // 8] |= 0x80 >> (x % 8)
        out += row
    return bytes(out)


def entry_32(size, rgba):
    alpha = rgba[3::4]
    xor = bytearray()
    for y in reversed(range(size)):
        for x in range(size):
            r, g, b, a = rgba[(y * size + x) * 4:(y * size + x) * 4 + 4]
            xor += bytes((b, g, r, a)) if a else bytes(4)
    mask = and_mask(alpha, size, 1)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + bytes(xor) + mask, 0


def entry_indexed(bits, size, rgba, rgb):
    alpha = rgba[3::4]
    limit = 1 << bits
    transparent = [a < 128 for a in alpha]
    colours = [tuple(rgb[i * 3:i * 3 + 3]) for i in range(size * size)]
    palette = [(0, 0, 0)]  # black first: the colour of every transparent pixel
    index = {(0, 0, 0): 0}
    for i, c in enumerate(colours):
        if not transparent[i] and c not in index:
            index[c] = len(palette)
            palette.append(c)
    if len(palette) > limit:
        sys.exit(f"ico_pack: {len(palette)} colours do not fit {bits} bits at {size} px")
    palette += [(0, 0, 0)] * (limit - len(palette))
    pal = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    stride = row_stride(size * bits)
    xor = bytearray()
    for y in reversed(range(size)):
        row = bytearray(stride)
        for x in range(size):
            i = y * size + x
            v = 0 if transparent[i] else index[colours[i]]
            if bits == 8:
                row[x] = v
            else:
                row[x // 2] |= v << (4 if x % 2 == 0 else 0)
        xor += row
    mask = and_mask(alpha, size, 128)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, len(xor) + len(mask), 0, 0, limit, 0)
    return header + pal + bytes(xor) + mask, (16 if bits == 4 else 0)


def read(path, length):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) != length:
        sys.exit(f"ico_pack: {path} holds {len(data)} bytes, expected {length}")
    return data


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    images = []
    for spec in argv[2:]:
        parts = spec.split(":")
        bits, size = int(parts[0]), int(parts[1])
        if bits not in (4, 8, 32) or not 1 <= size <= 256:
            sys.exit(f"ico_pack: bad entry {spec}")
        rgba = read(parts[2], size * size * 4)
        if bits == 32:
            data, colour_count = entry_32(size, rgba)
        else:
            if len(parts) < 4:
                sys.exit(f"ico_pack: entry {spec} needs its reduced RGB file")
            data, colour_count = entry_indexed(bits, size, rgba, read(parts[3], size * size * 3))
        images.append((bits, size, colour_count, data))

    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for bits, size, colour_count, data in images:
        dim = 0 if size == 256 else size
        out += struct.pack("<BBBBHHII", dim, dim, colour_count, 0, 1, bits, len(data), offset)
        offset += len(data)
    out += b"".join(image[3] for image in images)
    with open(argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv)
