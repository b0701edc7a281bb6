#!/usr/bin/env python3
"""Word-level scores of the smart typing decoder's candidate lists.

Usage: score-candidates.py REFS CANDIDATES [--words WORDS.TSV] [--k 5]

REFS: one Sinhala sentence a line. CANDIDATES: the output of
`kvlab smart --top N` for the romanized sentences, one line each, every
word's candidates joined by '|'. Words are paired by position in sentences
whose word counts agree (the others are counted and left out); both sides
are normalised first (NFC, ZWJ/ZWNJ removed, characters outside the Sinhala
block removed), and reference words with no Sinhala left (Latin words) are
left out.

Prints the top-1 and top-K word accuracy, and splits the top-1 errors into:
the reference word is not in the word list (--words), it is in the list but
not among the K candidates, it is among them but not first; and (with
--words) the words where the first candidate is no word of the list (the
rules' guess) while the meant word is among the K.
"""
import argparse
import re
import unicodedata


def norm(word):
    word = unicodedata.normalize('NFC', word).replace('\u200d', '').replace('\u200c', '')
    return re.sub(r'[^\u0D80-\u0DFF]', '', word)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('refs')
    ap.add_argument('candidates')
    ap.add_argument('--words', help='the word list (WORD<TAB>...) the lexicon was compiled from')
    ap.add_argument('--k', type=int, default=5)
    a = ap.parse_args()
    known = None
    if a.words:
        with open(a.words, encoding='utf-8') as f:
            known = {norm(line.split('\t', 1)[0]) for line in f}
    with open(a.refs, encoding='utf-8') as f:
        refs = f.read().split('\n')
    with open(a.candidates, encoding='utf-8') as f:
        cands = f.read().split('\n')
    n = len([r for r in refs if r.strip()])
    words = top1 = topk = skipped = 0
    missing = outside = ranking = guessFirst = 0
    for ref, line in zip(refs[:n], cands + [''] * n):
        rw = ref.split()
        cw = line.split()
        if len(rw) != len(cw):
            skipped += 1
            continue
        for r, c in zip(rw, cw):
            r = norm(r)
            if not r:
                continue
            options = [norm(x) for x in c.split('|')][:a.k]
            words += 1
            if options and options[0] == r:
                top1 += 1
                topk += 1
                continue
            if r in options:
                topk += 1
                ranking += 1
                if known is not None and options and options[0] not in known:
                    guessFirst += 1
            elif known is not None and r not in known:
                missing += 1
            else:
                outside += 1
    errors = words - top1
    print(f"sentences {n}  paired {n - skipped}  words {words}")
    print(f"top-1 {top1 / max(words, 1):.4f}  top-{a.k} {topk / max(words, 1):.4f}")
    if known is not None:
        print(f"top-1 errors {errors}: not in the word list {missing} ({missing / max(errors, 1):.1%}), "
              f"in the list but not in the top {a.k} {outside} ({outside / max(errors, 1):.1%}), "
              f"in the top {a.k} but not first {ranking} ({ranking / max(errors, 1):.1%})")
        print(f"a guess that is no word first, the meant word in the top {a.k}: {guessFirst} "
              f"({guessFirst / max(words, 1):.2%} of the words)")
    else:
        print(f"top-1 errors {errors}: not in the top {a.k} {errors - ranking}, in the top {a.k} but not first {ranking}")


if __name__ == '__main__':
    main()
