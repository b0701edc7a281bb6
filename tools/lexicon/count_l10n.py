#!/usr/bin/env python3
"""Counts the Sinhala words in the translated texts of unpacked packages.

  count_l10n.py ROOT [--pairs PAIRS.tsv] > COUNTS.tsv

Walks ROOT (the packages unpacked with dpkg-deb -x) and reads every file but
the word lists themselves (hunspell, tesseract) and the package docs:
gettext catalogues (.mo, the translations only), zip archives (.xpi, .jar,
.zip, LibreOffice autotext) member by member, and any other file as UTF-8
text. Writes WORD<TAB>COUNT, sorted by word. --pairs also writes the
pairs of words that stand next to each other with only spaces between them,
FIRST SECOND<TAB>COUNT, sorted the same way.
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


def words_and_pairs(text):
    """The words of a text, and the pairs of them that only spaces part."""
    words, pairs = [], []
    before, end = None, 0
    for m in sinhala.TOKEN.finditer(text):
        word = sinhala.token_word(m.group(0))
        if word is None:
            before = None
            continue
        words.append(word)
        if before is not None and text[end:m.start()].strip(" ") == "":
            pairs.append(before + " " + word)
        before, end = word, m.end()
    return words, pairs


def write_sorted(counts, out):
    for key in sorted(counts, key=lambda w: w.encode("utf-8")):
        out.write(f"{key}\t{counts[key]}\n")


def main():
    root = sys.argv[1]
    pairs_file = sys.argv[3] if len(sys.argv) == 4 and sys.argv[2] == "--pairs" else None
    counts = Counter()
    pairs = Counter()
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
                if pairs_file is None:
                    counts.update(sinhala.tokens(text))
                    continue
                words, near = words_and_pairs(text)
                counts.update(words)
                pairs.update(near)
    write_sorted(counts, sys.stdout)
    if pairs_file is not None:
        with open(pairs_file, "w", encoding="utf-8") as f:
            write_sorted(pairs, f)


if __name__ == "__main__":
    main()
