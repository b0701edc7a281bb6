#!/usr/bin/env python3
"""Merges the word sources into one sorted list: WORD<TAB>COUNT<TAB>SOURCES<TAB>WRITTEN.

  merge.py OUT [--words LETTER FILE]... [--counts LETTER FILE]... [--common FILE] [--loans FILE]
               [--written FILE]

--words   a list of words, one a line (extra columns ignored); each valid word
          gets LETTER among its sources.
--counts  WORD<TAB>COUNT lines; the counts are added up into COUNT and the word
          gets LETTER.
--common  the reviewed everyday words, WORD<TAB>CLASS (1 = most common); the
          word gets `c` and at least the count its class stands for.
--loans   the English loans, ENGLISH<TAB>SINHALA<TAB>CLASS[<TAB>FLAGS]: each
          Sinhala word joins as a reviewed everyday word (`c`) with at least
          the count of LOAN_CLASS, unless the common list has it already (its
          class stands).
--written WORD<TAB>COUNT lines: how often each word occurs in written texts
          (the written register), into WRITTEN (0 for a word they lack); it
          adds no word to the list.

Words are cleaned (NFC, no ZWNJ) and checked; ill-formed ones are dropped and
counted on stderr. The output is sorted by the UTF-8 bytes of the word, and
the source letters come in the fixed order of SOURCE_ORDER, so the same input
always gives the same bytes.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sinhala  # noqa: E402

SOURCE_ORDER = "thacf"

# The count a class of the common list stands for: well above anything the
# UI-text counts give an ordinary word, a factor of about 1.7 (the square root
# of 3) between classes, from 3,000,000 down to 10,000.
CLASS_COUNT = {1: 3000000, 2: 1700000, 3: 1000000, 4: 550000, 5: 300000, 6: 170000,
               7: 100000, 8: 55000, 9: 30000, 10: 17000, 11: 10000}

# The class a loan's Sinhala word joins with, whatever its class in the loans
# list: typed phonetically (`fon` for ෆෝන්) a loan is far rarer than typed in
# its English spelling, where the loans list ranks it by its own class. At
# their own classes the loans crowded out common words typed ad hoc (`dn` gave
# ඩන් for දැන්, `klin` ක්ලීන් for කලින්); at the lowest class they still come
# first for their phonetic spellings and the Sinhala words keep their places.
LOAN_CLASS = 11


def read_lines(path):
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                yield n, line.split("\t")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--words", nargs=2, action="append", default=[], metavar=("LETTER", "FILE"))
    ap.add_argument("--counts", nargs=2, action="append", default=[], metavar=("LETTER", "FILE"))
    ap.add_argument("--common")
    ap.add_argument("--loans")
    ap.add_argument("--written")
    args = ap.parse_args()

    counts = {}
    sources = {}
    dropped = {}

    def add(word, letter, count=0):
        word = sinhala.clean(word.strip())
        if not sinhala.is_word(word):
            dropped[letter] = dropped.get(letter, 0) + 1
            return
        counts[word] = counts.get(word, 0) + count
        sources.setdefault(word, set()).add(letter)

    for letter, path in args.words:
        for _, cols in read_lines(path):
            add(cols[0], letter)
    for letter, path in args.counts:
        for n, cols in read_lines(path):
            if len(cols) < 2 or not cols[1].isdigit():
                sys.exit(f"{path}:{n}: expected WORD<TAB>COUNT")
            add(cols[0], letter, int(cols[1]))
    if args.common:
        for n, cols in read_lines(args.common):
            if len(cols) < 2 or not cols[1].isdigit() or int(cols[1]) not in CLASS_COUNT:
                sys.exit(f"{args.common}:{n}: expected WORD<TAB>CLASS (1-11)")
            word = sinhala.clean(cols[0])
            if not sinhala.is_word(word):
                sys.exit(f"{args.common}:{n}: not a well-formed Sinhala word: {cols[0]!r}")
            add(word, "c")
            counts[word] = max(counts[word], CLASS_COUNT[int(cols[1])])

    if args.loans:
        common = {w for w, s in sources.items() if "c" in s}
        loans = set()
        for n, cols in read_lines(args.loans):
            if len(cols) not in (3, 4) or not cols[2].isdigit() or int(cols[2]) not in CLASS_COUNT:
                sys.exit(f"{args.loans}:{n}: expected ENGLISH<TAB>SINHALA<TAB>CLASS (1-11)[<TAB>FLAGS]")
            word = sinhala.clean(cols[1])
            if not sinhala.is_word(word):
                sys.exit(f"{args.loans}:{n}: not a well-formed Sinhala word: {cols[1]!r}")
            loans.add(word)
        for word in loans - common:
            add(word, "c")
            counts[word] = max(counts[word], CLASS_COUNT[LOAN_CLASS])

    written = {}
    if args.written:
        for n, cols in read_lines(args.written):
            if len(cols) < 2 or not cols[1].isdigit():
                sys.exit(f"{args.written}:{n}: expected WORD<TAB>COUNT")
            word = sinhala.clean(cols[0].strip())
            if word in counts:
                written[word] = written.get(word, 0) + int(cols[1])

    for letter, n in sorted(dropped.items()):
        print(f"merge: dropped {n} ill-formed words from source '{letter}'", file=sys.stderr)

    tmp = args.out + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        for word in sorted(counts, key=lambda w: w.encode("utf-8")):
            letters = "".join(s for s in SOURCE_ORDER if s in sources[word])
            f.write(f"{word}\t{counts[word]}\t{letters}\t{written.get(word, 0)}\n")
    os.replace(tmp, args.out)
    print(f"merge: {len(counts)} words -> {args.out}", file=sys.stderr)


if __name__ == "__main__":
    main()
