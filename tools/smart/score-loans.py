#!/usr/bin/env python3
"""How many everyday English words typed in Sinhala mode come out right.

Usage: score-loans.py LIST TOP5 [--show]

LIST: LETTERS<TAB>ACCEPTED lines (english-chat-words.txt): the letters typed
and the Sinhala loans that count as right, comma-separated; the letters
themselves, in Latin, always count too. Lines starting with # are skipped.
TOP5: the output of `kvlab smart --top 5` for the letters of LIST, one word a
line (the same order), every word's candidates joined by '|':

    grep -v '^#' LIST | cut -f1 | kvlab smart --top 5 LEXICON > TOP5

Prints how many words have a right answer first (top-1) and among the first
five candidates (top-5). --show lists the words with no right answer in the
first five, with what came instead.

--loans LOANS.TXT estimates a ranking that puts the loans of the letters'
English spelling (tools/lexicon/loans.txt) first, commonest class first, and a
loan marked `s` second, after the decoder's first candidate; the decoder's
candidates follow. The letters in Latin are not added (they would always count).
"""
import argparse
import sys
import unicodedata


def norm(text):
    return unicodedata.normalize("NFC", text.strip()).replace("\u200c", "")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("list")
    ap.add_argument("top5")
    ap.add_argument("--show", action="store_true")
    ap.add_argument("--loans", help="estimate the ranking with these loans first")
    a = ap.parse_args()
    loans = {}  # spelling -> [(class, line, word, sinhala too)]
    if a.loans:
        with open(a.loans, encoding="utf-8") as f:
            for n, line in enumerate(f, 1):
                cols = line.rstrip("\n").split("\t")
                if line.startswith("#") or len(cols) < 3:
                    continue
                for spelling in cols[0].split(","):
                    loans.setdefault(spelling, []).append((int(cols[2]), n, norm(cols[1]),
                                                           len(cols) > 3 and "s" in cols[3]))
    words = []
    with open(a.list, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            cols = line.split("\t")
            if len(cols) != 2 or not cols[0]:
                sys.exit(f"{a.list}:{n}: expected LETTERS<TAB>ACCEPTED")
            accepted = {norm(w) for w in cols[1].split(",") if w.strip()}
            accepted.add(cols[0])
            words.append((cols[0], accepted))
    with open(a.top5, encoding="utf-8") as f:
        answers = [line.rstrip("\n") for line in f]
    if len(answers) < len(words):
        sys.exit(f"{a.top5}: {len(answers)} lines for {len(words)} words")
    top1 = top5 = 0
    misses = []
    for (letters, accepted), line in zip(words, answers):
        candidates = [norm(c) for c in line.split("|")]
        found = sorted(loans.get(letters.lower(), []))
        if found:
            first = [w for _, _, w, too in found if not too]
            second = [w for _, _, w, too in found if too]
            ranked = first + candidates[:1] + second + candidates[1:]
            candidates = [c for i, c in enumerate(ranked) if c not in ranked[:i]]
        candidates = candidates[:5]
        if candidates and candidates[0] in accepted:
            top1 += 1
        if any(c in accepted for c in candidates):
            top5 += 1
        else:
            misses.append(f"{letters}\t{' | '.join(candidates)}")
    total = len(words)
    print(f"words: {total}")
    print(f"top-1: {top1} ({100.0 * top1 / total:.1f}%)")
    print(f"top-5: {top5} ({100.0 * top5 / total:.1f}%)")
    if a.show:
        print("\n".join(misses))


if __name__ == "__main__":
    main()
