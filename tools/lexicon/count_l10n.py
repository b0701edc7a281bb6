#!/usr/bin/env python3
"""Counts the Sinhala words in the translated texts of unpacked packages.

  count_l10n.py ROOT > COUNTS.tsv

Walks ROOT (the packages unpacked with dpkg-deb -x) and reads every file but
the word lists themselves (hunspell, tesseract) and the package docs:
gettext catalogues (.mo, the translations only), zip archives (.xpi, .jar,
.zip, LibreOffice autotext) member by member, and any other file as UTF-8
text. Writes WORD<TAB>COUNT, sorted by word.
"""

import io
import os
import struct
import sys
import zipfile
from collections import Counter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sinhala  # noqa: E402

SKIP_DIRS = ("usr/share/hunspell", "usr/share/tesseract-ocr", "usr/share/doc",
             "usr/share/man", "usr/share/bug")


def mo_translations(data):
    """The translated strings of a gettext .mo file ([] when it is not one)."""
    if len(data) < 28:
        return []
    magic = struct.unpack("<I", data[:4])[0]
    end = "<" if magic == 0x950412de else ">" if magic == 0xde120495 else None
    if end is None:
        return []
    count, _, trans_off = struct.unpack(end + "III", data[8:20])
    out = []
    for i in range(count):
        pos = trans_off + 8 * i
        if pos + 8 > len(data):
            break
        length, offset = struct.unpack(end + "II", data[pos:pos + 8])
        out.append(data[offset:offset + length].decode("utf-8", "replace"))
    return out


def texts(name, data, depth=0):
    if name.endswith(".mo"):
        yield from mo_translations(data)
    elif data[:4] == b"PK\x03\x04" and depth < 3:
        try:
            with zipfile.ZipFile(io.BytesIO(data)) as z:
                for member in sorted(z.namelist()):
                    if not member.endswith("/"):
                        yield from texts(member, z.read(member), depth + 1)
        except (zipfile.BadZipFile, OSError, RuntimeError):
            return
    else:
        yield data.decode("utf-8", "ignore")


def main():
    root = sys.argv[1]
    counts = Counter()
    for dirpath, dirnames, filenames in os.walk(root):
        rel = os.path.relpath(dirpath, root)
        dirnames[:] = sorted(d for d in dirnames
                             if not any(os.path.join(rel, d).startswith(s) for s in SKIP_DIRS))
        for name in sorted(filenames):
            path = os.path.join(dirpath, name)
            if os.path.islink(path) or not os.path.isfile(path):
                continue
            with open(path, "rb") as f:
                data = f.read()
            for text in texts(name, data):
                counts.update(sinhala.tokens(text))
    out = sys.stdout
    for word in sorted(counts, key=lambda w: w.encode("utf-8")):
        out.write(f"{word}\t{counts[word]}\n")


if __name__ == "__main__":
    main()
