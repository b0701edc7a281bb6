#!/usr/bin/env python3
"""Romanizes formal Sinhala sentences the ad hoc way people type them.

Usage: formal-romanize.py < SENTENCES > ROMAN<TAB>SINHALA lines

How formal-dev.tsv was made from its Sinhala side (our own sentences): th for
ත, t for ට, d for ද and ඩ, w for ව, sh for ශ and ෂ, n for ණ and ං, l for ළ,
no aspiration or vowel length marked; each line, by a fixed seed, sometimes
types ද as dh, a long ා as aa, ී as ee, ූ as oo, and ඇ and ැ as a, e or ae,
as people do.
"""
import random
import sys

CONS = {
    'ක': 'k', 'ඛ': 'k', 'ග': 'g', 'ඝ': 'g', 'ඞ': 'n', 'ඟ': 'ng', 'ච': 'ch', 'ඡ': 'ch', 'ජ': 'j',
    'ඣ': 'j', 'ඤ': 'ny', 'ඥ': 'gn', 'ට': 't', 'ඨ': 't', 'ඩ': 'd', 'ඪ': 'd', 'ණ': 'n', 'ඬ': 'nd',
    'ත': 'th', 'ථ': 'th', 'ද': 'd', 'ධ': 'd', 'න': 'n', 'ඳ': 'nd', 'ප': 'p', 'ඵ': 'p', 'බ': 'b',
    'භ': 'b', 'ම': 'm', 'ඹ': 'mb', 'ය': 'y', 'ර': 'r', 'ල': 'l', 'ව': 'w', 'ශ': 'sh', 'ෂ': 'sh',
    'ස': 's', 'හ': 'h', 'ළ': 'l', 'ෆ': 'f',
}
VOW = {'අ': 'a', 'ආ': 'a', 'ඈ': 'a', 'ඉ': 'i', 'ඊ': 'i', 'උ': 'u', 'ඌ': 'u', 'එ': 'e', 'ඒ': 'e',
       'ඔ': 'o', 'ඕ': 'o', 'ඓ': 'ai', 'ඖ': 'au', 'ඍ': 'ru'}
SIGN = {'ා': 'a', 'ි': 'i', 'ී': 'i', 'ු': 'u', 'ූ': 'u', 'ෙ': 'e', 'ේ': 'e', 'ො': 'o', 'ෝ': 'o',
        'ෘ': 'ru', 'ෲ': 'ru', 'ෛ': 'ai', 'ෞ': 'au'}


def word(w, style):
    out = []
    for i, c in enumerate(w):
        nxt = w[i + 1] if i + 1 < len(w) else ''
        if c in CONS:
            d = CONS[c]
            if c == 'ද' and style['dh']:
                d = 'dh'
            out.append(d)
            if nxt not in SIGN and nxt not in ('්', 'ැ', 'ෑ'):
                out.append('a')
        elif c == 'ඇ' or c == 'ැ' or c == 'ෑ':
            out.append(style['ae'])
        elif c in VOW:
            out.append(VOW[c])
        elif c in SIGN:
            s = SIGN[c]
            if c == 'ා' and style['aa'] and i + 1 < len(w):
                s = 'aa'
            if c == 'ී' and style['ee']:
                s = 'ee'
            if c == 'ූ' and style['oo']:
                s = 'oo'
            out.append(s)
        elif c == 'ං':
            out.append('n')
        elif c == 'ඃ':
            out.append('h')
        elif c in '්\u200d':
            pass
        else:
            out.append(c)
    return ''.join(out)


def main():
    rnd = random.Random(26)
    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        style = {'dh': rnd.random() < 0.15, 'aa': rnd.random() < 0.1, 'ee': rnd.random() < 0.3,
                 'oo': rnd.random() < 0.1, 'ae': rnd.choice(['a', 'a', 'a', 'e', 'e', 'ae'])}
        print(' '.join(word(w, style) for w in line.split()) + '\t' + line)


main()
