#!/usr/bin/env python3
"""How the smart typing decoder serves a writer of formal Sinhala.

Usage: formal-check.py [--kvlab build/native/kvlab] [--lexicon build/lexicon/sinhala.lex]
                       [--locale /usr/share/locale/si/LC_MESSAGES]

The Sinhala translations of installed programs' messages (the .mo catalogues
of Debian packages: formal written Sinhala) are read at run time; every
message of three or more Sinhala words becomes a sentence, and each sentence
is romanized the way an ad hoc typist types (no aspiration or vowel length
marked, w for ව, a for ා and ැ, th for ත, d for ද and ඩ). kvlab smart then
answers the romanized text twice: word by word (no text so far), and as one
writer's text (--writer file). Prints the WER of both. Nothing is written to
the repository.
"""
import argparse
import gettext
import glob
import os
import re
import subprocess
import tempfile

CONSONANTS = {
    'ක': 'k', 'ඛ': 'k', 'ග': 'g', 'ඝ': 'g', 'ඞ': 'n', 'ඟ': 'ng', 'ච': 'ch', 'ඡ': 'ch', 'ජ': 'j',
    'ඣ': 'j', 'ඤ': 'gn', 'ඥ': 'gn', 'ට': 't', 'ඨ': 't', 'ඩ': 'd', 'ඪ': 'd', 'ණ': 'n', 'ඬ': 'nd',
    'ත': 'th', 'ථ': 'th', 'ද': 'd', 'ධ': 'd', 'න': 'n', 'ඳ': 'nd', 'ප': 'p', 'ඵ': 'p', 'බ': 'b',
    'භ': 'b', 'ම': 'm', 'ඹ': 'mb', 'ය': 'y', 'ර': 'r', 'ල': 'l', 'ව': 'w', 'ශ': 'sh', 'ෂ': 'sh',
    'ස': 's', 'හ': 'h', 'ළ': 'l', 'ෆ': 'f',
}
VOWELS = {
    'අ': 'a', 'ආ': 'a', 'ඇ': 'a', 'ඈ': 'a', 'ඉ': 'i', 'ඊ': 'i', 'උ': 'u', 'ඌ': 'u', 'එ': 'e',
    'ඒ': 'e', 'ඔ': 'o', 'ඕ': 'o', 'ඓ': 'ai', 'ඖ': 'au', 'ඍ': 'ru',
}
SIGNS = {
    'ා': 'a', 'ැ': 'a', 'ෑ': 'a', 'ි': 'i', 'ී': 'ee', 'ු': 'u', 'ූ': 'u', 'ෘ': 'ru', 'ෙ': 'e',
    'ේ': 'e', 'ෛ': 'ai', 'ො': 'o', 'ෝ': 'o', 'ෞ': 'au', 'ෲ': 'ru',
}


def romanize(word):
    out = []
    for i, c in enumerate(word):
        nxt = word[i + 1] if i + 1 < len(word) else ''
        if c in CONSONANTS:
            out.append(CONSONANTS[c])
            if nxt not in SIGNS and nxt != '්' and nxt != '\u200d':
                out.append('a')
        elif c in VOWELS:
            out.append(VOWELS[c])
        elif c in SIGNS:
            out.append(SIGNS[c])
        elif c == 'ං':
            out.append('n')
        elif c == 'ඃ':
            out.append('h')
    return ''.join(out)


def sentences(locale):
    seen = set()
    for path in sorted(glob.glob(os.path.join(locale, '*.mo'))):
        with open(path, 'rb') as f:
            catalog = gettext.GNUTranslations(f)._catalog
        for key, text in catalog.items():
            if not key or not isinstance(text, str):
                continue
            words = [w for w in re.split(r'[^\u0D80-\u0DFF\u200d]+', text) if re.search(r'[\u0D85-\u0DC6]', w)]
            if len(words) < 3:
                continue
            line = ' '.join(words)
            if line not in seen:
                seen.add(line)
                yield line


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--kvlab', default='build/native/kvlab')
    ap.add_argument('--lexicon', default='build/lexicon/sinhala.lex')
    ap.add_argument('--locale', default='/usr/share/locale/si/LC_MESSAGES')
    ap.add_argument('--score', default='../shared/singlish/score.py')
    a = ap.parse_args()
    refs = list(sentences(a.locale))
    tmp = tempfile.mkdtemp()
    ref, rom = os.path.join(tmp, 'ref'), os.path.join(tmp, 'rom')
    with open(ref, 'w', encoding='utf-8') as f:
        f.write(''.join(r + '\n' for r in refs))
    with open(rom, 'w', encoding='utf-8') as f:
        f.write(''.join(' '.join(romanize(w) for w in r.split()) + '\n' for r in refs))
    print(f'{len(refs)} sentences, {sum(len(r.split()) for r in refs)} words')
    for tag, extra in (('word by word', []), ('one writer', ['--writer', 'file'])):
        pred = os.path.join(tmp, 'pred')
        with open(rom, 'rb') as f, open(pred, 'wb') as g:
            subprocess.run([a.kvlab, '-l', a.lexicon, 'smart'] + extra, stdin=f, stdout=g, check=True)
        score = subprocess.run(['python3', a.score, ref, pred], capture_output=True, text=True).stdout.strip()
        print(f'{tag}: {score}')


if __name__ == '__main__':
    main()
