#!/usr/bin/env python3
"""What deciding a word again once the next word is typed would gain.

Usage: next-word.py [--text formal|check|chat] [--kvlab build/native/kvlab]
                    [--lexicon build/lexicon/sinhala.lex]
                    [--pairs build/lexicon/written-pairs.tsv]
                    [--weight 0.5] [--shown 5] [--left-only]

The decoder answers each word when it ends, before the next one is typed:
`kala` is කළ before යුතු but කළා before the copula (කළා ය), `wee` වී before
ඇත but වේ at a sentence's end. This tool runs kvlab smart on a text as one
writer's (--scores: every word's candidates with their scores) and then, for
each word followed by another with only a space between, chooses it again
among its first --shown candidates by

    its score + pair(the word chosen before it, it)
              + the best over the next word's candidates of (score + pair(it, next))

where pair(a, b) is --weight * log2(1 + how often b follows a in the written
texts, build-lexicon.sh's written-pairs.tsv). --left-only chooses each word
when it ends, by its score and the pair with the word chosen before it: what
needs no word sent again.

Prints the WER as the decoder answers and after choosing again, and two
bounds that need no pair counts: choosing right whenever the meant word is a
spelling of the first candidate that differs only in the final vowel's length,
ල or ළ, න or ණ, and whenever it is among the first two.

--text: formal (tools/smart/formal-dev.tsv, our own formal text), check (the
installed message catalogues, as formal-check.py reads them: held out, for
figures only), chat (../shared/singlish/dev.tsv, word by word) or twin (its
chat-style twin, made by the set's chat-style.py). Nothing is
written to the repository.
"""
import argparse
import importlib.util
import math
import os
import re
import subprocess
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))


def norm(word):
    word = unicodedata.normalize('NFC', word).replace('\u200d', '').replace('\u200c', '')
    return re.sub(r'[^\u0D80-\u0DFF]', '', word)


LONG_FINAL = {'ා': '', 'ෑ': 'ැ', 'ී': 'ි', 'ූ': 'ු', 'ේ': 'ෙ', 'ෝ': 'ො'}


def spelling_key(word):
    """The word with its final vowel short and ළ, ණ as ල, න."""
    if word and word[-1] in LONG_FINAL:
        word = word[:-1] + LONG_FINAL[word[-1]]
    return word.replace('ළ', 'ල').replace('ණ', 'න')


def load(name, path):
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def texts(which, chat_set):
    """The romanized lines and the Sinhala meant."""
    if which == 'check':
        check = load('formal_check', os.path.join(HERE, 'formal-check.py'))
        refs = list(check.sentences('/usr/share/locale/si/LC_MESSAGES'))
        return [' '.join(check.romanize(w) for w in r.split()) for r in refs], refs
    path = os.path.join(HERE, 'formal-dev.tsv') if which == 'formal' else os.path.join(chat_set, 'dev.tsv')
    rows = [line.rstrip('\n').split('\t') for line in open(path, encoding='utf-8')]
    rows = [r for r in rows if len(r) >= 2]
    roms = [r[0] for r in rows]
    if which == 'twin':
        roms = subprocess.run([sys.executable, os.path.join(chat_set, 'chat-style.py')], capture_output=True, check=True,
                              input=''.join(r + '\n' for r in roms).encode('utf-8')).stdout.decode('utf-8').split('\n')
    return roms[:len(rows)], [r[1] for r in rows]


def sentences(output):
    """kvlab --scores output: per sentence, its words as (gap after, [(word, score)])."""
    out, words = [], []
    for line in output.split('\n'):
        if not line:
            out.append(words)
            words = []
            continue
        fields = line.split('\t')
        cands = [(fields[i], float(fields[i + 1])) for i in range(2, len(fields) - 1, 2)]
        words.append((fields[1], cands))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--text', choices=['formal', 'check', 'chat', 'twin'], default='formal')
    ap.add_argument('--kvlab', default='build/native/kvlab')
    ap.add_argument('--lexicon', default='build/lexicon/sinhala.lex')
    ap.add_argument('--pairs', default='build/lexicon/written-pairs.tsv')
    ap.add_argument('--chat-set', default='../shared/singlish')
    ap.add_argument('--weight', type=float, default=0.5)
    ap.add_argument('--shown', type=int, default=5)
    ap.add_argument('--left-only', action='store_true')
    a = ap.parse_args()

    pairs = {}
    for line in open(a.pairs, encoding='utf-8'):
        key, count = line.rstrip('\n').split('\t')
        first, second = key.split(' ')
        pairs[(norm(first), norm(second))] = int(count)

    def pair(x, y):
        return a.weight * math.log2(1 + pairs.get((x, y), 0))

    roms, refs = texts(a.text, a.chat_set)
    cmd = [a.kvlab, '-l', a.lexicon, 'smart', '--top', str(a.shown), '--scores']
    if a.text in ('formal', 'check'):
        cmd += ['--writer', 'file']
    run = subprocess.run(cmd, input=''.join(r + '\n' for r in roms).encode('utf-8'), capture_output=True, check=True)
    answered = sentences(run.stdout.decode('utf-8'))

    first_lines, again_lines = [], []
    words = variant_right = top2_right = 0
    for ref, sentence in zip(refs, answered):
        cands = [[(norm(w), s) for w, s in c] for _, c in sentence]
        joined = [gap.strip(' ') == '' for gap, _ in sentence]  # only a space before the next word
        chosen = []
        for i, here in enumerate(cands):
            if not here:
                chosen.append('')
                continue
            if (i + 1 < len(cands) and joined[i] and cands[i + 1]) or (a.left_only and i > 0 and joined[i - 1]):
                before = chosen[-1] if i > 0 and joined[i - 1] else None

                def total(cand):
                    word, score = cand
                    left = pair(before, word) if before else 0.0
                    if a.left_only:
                        return score + left
                    return score + left + max(s + pair(word, n) for n, s in cands[i + 1])
                chosen.append(max(here, key=total)[0])
            else:
                chosen.append(here[0][0])
        first_lines.append(' '.join(c[0][0] if c else '' for c in cands))
        again_lines.append(' '.join(chosen))
        meant = [norm(w) for w in ref.split()]
        if len(meant) == len(cands):
            for m, c in zip(meant, cands):
                offered = [w for w, _ in c]
                words += 1
                right = bool(offered) and offered[0] == m
                variant_right += right or (m in offered and spelling_key(m) == spelling_key(offered[0]))
                top2_right += right or m in offered[:2]

    score = load('score', os.path.join(a.chat_set, 'score.py'))
    print(f'{a.text}: {len(refs)} sentences')
    print(f'as answered: WER {score.score(refs, first_lines)[0]:.4f}')
    how = 'chosen by the pair with the word before' if a.left_only else 'chosen again after the next word'
    print(f'{how}: WER {score.score(refs, again_lines)[0]:.4f}')
    if words:
        print(f'bounds over the {words} words of sentences that split alike: a spelling of the first '
              f'{1 - variant_right / words:.4f}, among the first two {1 - top2_right / words:.4f}')


if __name__ == '__main__':
    main()
