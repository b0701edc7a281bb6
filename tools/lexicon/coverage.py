#!/usr/bin/env python3
"""Measures how much of a text's words a word list covers.

  coverage.py WORDS.tsv TEXT.tsv [COLUMN]

TEXT is one sentence a line (tab-separated columns; COLUMN, counted from 1,
picks the Sinhala one, default 2). Words are normalised as the scorer does:
NFC, ZWJ/ZWNJ removed, everything outside the Sinhala block a space. Prints
only figures: the share of running words (tokens) and of distinct words
(types) missing from the list, overall, from each source alone, and from the
list without each source; and for the words only one source has, how many
of them the text uses (a measure of what the source adds against its noise).
"""

import re
import sys
import unicodedata
from collections import Counter


def norm_words(s):
    s = unicodedata.normalize("NFC", s).replace("\u200d", "").replace("\u200c", "")
    return re.sub(r"[^\u0D80-\u0DFF ]", " ", s).split()


def main():
    words_path, text_path = sys.argv[1], sys.argv[2]
    column = int(sys.argv[3]) - 1 if len(sys.argv) > 3 else 1
    lexicon = {}
    with open(words_path, encoding="utf-8") as f:
        for line in f:
            word, _, sources = line.rstrip("\n").split("\t")
            key = " ".join(norm_words(word))
            lexicon[key] = lexicon.get(key, "") + sources
    text = Counter()
    with open(text_path, encoding="utf-8") as f:
        for line in f:
            cols = line.rstrip("\n").split("\t")
            if len(cols) > column:
                text.update(norm_words(cols[column]))
    tokens = sum(text.values())

    def oov(keep):
        miss_tok = sum(n for w, n in text.items() if not keep(lexicon.get(w)))
        miss_typ = sum(1 for w in text if not keep(lexicon.get(w)))
        size = sum(1 for s in lexicon.values() if keep(s))
        return f"{100 * miss_tok / tokens:6.2f} % of tokens  {100 * miss_typ / len(text):6.2f} % of types  ({size} words)"

    print(f"text: {tokens} tokens, {len(text)} types; list: {len(lexicon)} words")
    print(f"  all sources        OOV {oov(lambda s: s is not None)}")
    letters = sorted(set("".join(lexicon.values())))
    for letter in letters:
        print(f"  only '{letter}'           OOV {oov(lambda s, x=letter: s is not None and x in s)}")
    for letter in letters:
        print(f"  without '{letter}'        OOV "
              f"{oov(lambda s, x=letter: s is not None and bool(set(s) - {x}))}")

    for letter in letters:
        own = [w for w, s in lexicon.items() if set(s) == {letter}]
        used = [w for w in own if w in text]
        print(f"  only in '{letter}': {len(own)} words, {len(used)} of them in the text "
              f"({sum(text[w] for w in used)} tokens)")


if __name__ == "__main__":
    main()
