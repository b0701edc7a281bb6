#!/usr/bin/env python3
"""Fits the smart typing decoder's weights on the development sets.

Usage: fit.py [--kvlab build/native/kvlab] [--set ../shared/singlish]
              [--formal tools/smart/formal-dev.tsv] [--rounds 2]
              [--only NAME,NAME] [--writer line|file] [--report]

Reads the chat set at run time (dev.tsv, and its chat-style twin made with
the set's own chat-style.py) and stores nothing from it: the only output is
the weights it found, printed as `--set NAME=VALUE` lines to be copied into
engine/SmartDecoder.h and engine/SmartSpelling.h by hand. The formal set
(formal-dev.tsv, our own formal sentences) is read word by word and as one
writer's text.

The objective, lower is better, weighs the ad hoc typist with vowels, the one
who drops them and the formal writer alike:

    loss = WER(dev) + WER(twin) + 0.5 * (miss5(dev) + miss5(twin))
           + WER(formal, word by word) + WER(formal, one writer)

where WER is the corpus word error rate of the first candidates and miss5
the share of words whose meant word is not among the first five. The search
is coordinate descent: each weight in turn is moved up and down by its step,
a move is kept when the loss falls, and the steps halve after each round. A
move is refused whatever its loss when it changes the first word of any
letters in GUARDS (words the unit tests hold the decoder to) or what any
sentence of SENTENCE_GUARDS gives as one writer's line, puts fewer of
the English words of english-chat-words.txt right first or among the first
five (score-loans.py) than LIMITS, makes the dev set or its twin worse than
LIMITS (the figures before the formal writer was served), or makes the
formal set worse than the start.

--report only prints the figures for the weights in force. --writer runs
the chat files as one writer's text (line: every line's earlier words count
as the text so far; file: the lines before too), to fit the weights that
follow the writer.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import unicodedata

# The weights searched and their first steps.
STEPS = {
    'common': 0.25, 'commonClass': 0.1, 'frequency': 0.01, 'ocr': 0.25, 'hunspell': 0.25,
    'hunspellForm': 0.25, 'guessFloor': 0.25, 'guessBare': 0.25, 'strictBonus': 0.25,
    'strictMarkedBonus': 0.25, 'particleBelow': 0.25, 'particle': 0.25, 'predicate': 0.25,
    'dropInherent': 0.25, 'dropSign': 0.5, 'dropLongSign': 0.5,
    'insertVowel': 0.5, 'otherInherent': 0.5, 'geminate': 0.5, 'dropA': 0.5,
    'dropASign': 0.5, 'dropInherentFinal': 0.25, 'strictLead': 0.25, 'strictBelowGuess': 0.25, 'vowelsBackBelow': 0.5,
    'writerDrop': 0.25, 'writerEvidence': 2.0, 'writerStyle': 0.25, 'formalStyle': 0.25, 'afterWord': 0.25,
    'copula': 0.5, 'formalGrammar': 0.5, 'formalLongFinal': 0.25, 'written': 0.25, 'writtenShift': 1.0,
    'shortForLong': 0.1, 'finalShortForLong': 0.1, 'vowelShortForLong': 0.1, 'retroflex': 0.1,
    'inherentLong': 0.25, 'viramaA': 0.25, 'viramaVowel': 0.25, 'dropYa': 0.25,
    'insertH': 0.5, 'insertOther': 0.5, 'dropConsonant': 0.5, 'finalOtherInherent': 0.5,
}


# The figures no move may make worse: the dev set's and its twin's WER (no
# --writer) and top-5, and the English words right first and among the first
# five.
LIMITS = {'dev': 0.207, 'twin': 0.218, 'top5': 0.947, 'loans1': 184, 'loans5': 191}


# Letters and the word they must give first, as the unit tests expect
# (tests/unit/smart_test.cpp): ad hoc spellings, chat spellings and the rules'
# results that are words.
GUARDS = [
    ('mama', 'මම'), ('gedara', 'ගෙදර'), ('yanawa', 'යනවා'), ('yanavaa', 'යනවා'), ('kohomada', 'කොහොමද'),
    ('lankawa', 'ලංකාව'), ('sthuthi', 'ස්තුති'), ('hondyi', 'හොඳයි'), ('handa', 'හඳ'), ('puluwan', 'පුළුවන්'),
    ('wgema', 'වගේම'), ('adath', 'අදත්'), ('Mama', 'මම'), ('oya', 'ඔයා'), ('eya', 'එයා'), ('kiyala', 'කියලා'),
    ('giya', 'ගියා'), ('yanne', 'යන්නේ'), ('naa', 'නෑ'), ('adhas', 'අදහස්'), ('mma', 'මම'), ('gedra', 'ගෙදර'),
    ('ynwa', 'යනවා'), ('krnne', 'කරන්නේ'), ('kohomd', 'කොහොමද'), ('kmthi', 'කැමති'), ('oywa', 'ඔයාව'),
    ('hmoma', 'හැමෝම'), ('bha', 'බැහැ'), ('phdili', 'පැහැදිලි'), ('klbla', 'කලබල'),
    ('oyaa', 'ඔයා'), ('gedhara', 'ගෙදර'), ('dhaen', 'දැන්'), ('kaLaa', 'කළා'), ('eeka', 'ඒක'), ('mee', 'මේ'),
    ('kala', 'කල'), ('oyaalaa', 'ඔයාලා'), ('shrii', 'ශ්\u200dරී'), ('laqkaava', 'ලංකාව'), ('yanavaa', 'යනවා'),
    ('kohomadha', 'කොහොමද'), ('puluwannam', 'පුළුවන්නම්'), ('karunaki', 'කරුණකි'), ('enawada', 'එනවාද'),
]

# Sentences and what they must give as one writer's line (--writer line), as
# the unit tests expect of the writer's register and the word before
# (tests/unit/chat_typing_test.cpp).
SENTENCE_GUARDS = [
    ('ohu gamata giye ya', 'ඔහු ගමට ගියේ ය'), ('mema lipiya kala ya', 'මෙම ලිපිය කළ ය'),
    ('ohuge puthu iskole yathi', 'ඔහුගේ පුතු ඉස්කෝලේ යති'),
    ('mama eya dutuwemi. mama eya dutuwemi', 'මම එයා දුටුවෙමි. මම එය දුටුවෙමි'),
    ('eya gedara giya. eya kiwwa', 'එයා ගෙදර ගියා. එයා කිව්වා'),
    ('mama gedara yanawa. mata phone eka denna', 'මම ගෙදර යනවා. මට ෆෝන් එක දෙන්න'),
    ('ohu gamata giye ya. mata phone eka denna', 'ඔහු ගමට ගියේ ය. මට ෆෝන් එක දෙන්න'),
    ('ohu gamata giye ya. sewakayo daruwange', 'ඔහු ගමට ගියේ ය. සේවකයෝ දරුවන්ගේ'),
    ('lamai pothak dunha. eya', 'ළමයි පොතක් දුන්හ. එය'), ('ohu gamata giye ya. mila', 'ඔහු ගමට ගියේ ය. මිල'),
    ('lankawa lassana diwayinaki. ohu gowiyeki. mama gowiyek', 'ලංකාව ලස්සන දිවයිනකි. ඔහු ගොවියෙකි. මම ගොවියෙක්'),
]


def norm(s):
    s = unicodedata.normalize('NFC', s).replace('\u200d', '').replace('\u200c', '')
    return re.sub(r'[^\u0D80-\u0DFF]', '', s)


def edits(a, b):
    prev = list(range(len(b) + 1))
    for i, x in enumerate(a, 1):
        cur = [i]
        for j, y in enumerate(b, 1):
            cur.append(min(prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (x != y)))
        prev = cur
    return prev[-1]


def figures(refs, lines):
    """WER of the first candidates, top-1 and top-5 word accuracy."""
    we = wn = words = top1 = top5 = 0
    for ref, line in zip(refs, lines):
        rw = [w for w in (norm(x) for x in ref.split()) if w]
        cands = [[norm(c) for c in w.split('|')] for w in line.split()]
        first = [c[0] for c in cands if c and c[0]]
        we += edits(rw, first)
        wn += len(rw)
        raw = ref.split()
        if len(raw) != len(cands):
            continue
        for r, c in zip(raw, cands):
            r = norm(r)
            if not r:
                continue
            words += 1
            top1 += bool(c) and c[0] == r
            top5 += r in c[:5]
    return we / max(wn, 1), top1 / max(words, 1), top5 / max(words, 1)


LEXICON = 'build/lexicon/sinhala.lex'


def run(kvlab, rom, settings, writer, top=5):
    cmd = [kvlab, '-l', LEXICON, 'smart', '--top', str(top)]
    if writer:
        cmd += ['--writer', writer]
    for s in settings:
        cmd += ['--set', s]
    out = subprocess.run(cmd, stdin=open(rom, 'rb'), capture_output=True, check=True).stdout
    return out.decode('utf-8').split('\n')


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--kvlab', default='build/native/kvlab')
    ap.add_argument('--set', dest='data', default='../shared/singlish')
    ap.add_argument('--lexicon', default='build/lexicon/sinhala.lex')
    ap.add_argument('--formal', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), 'formal-dev.tsv'))
    ap.add_argument('--rounds', type=int, default=2)
    ap.add_argument('--only', default='')
    ap.add_argument('--start', action='append', default=[], help='NAME=VALUE to start from')
    ap.add_argument('--writer', choices=['line', 'file'], help='run each file as one writer\'s text')
    ap.add_argument('--report', action='store_true')
    a = ap.parse_args()
    global LEXICON
    LEXICON = a.lexicon

    rows = [l.rstrip('\n').split('\t') for l in open(os.path.join(a.data, 'dev.tsv'), encoding='utf-8')]
    rows = [r for r in rows if len(r) >= 2]
    refs = [r[1] for r in rows]
    tmp = tempfile.mkdtemp()
    dev = os.path.join(tmp, 'dev.rom')
    twin = os.path.join(tmp, 'twin.rom')
    with open(dev, 'w', encoding='utf-8') as f:
        f.write(''.join(r[0] + '\n' for r in rows))
    with open(dev, 'rb') as f, open(twin, 'wb') as g:
        subprocess.run([sys.executable, os.path.join(a.data, 'chat-style.py')], stdin=f, stdout=g, check=True)

    formal_rows = [l.rstrip('\n').split('\t') for l in open(a.formal, encoding='utf-8')]
    formal_rows = [r for r in formal_rows if len(r) >= 2]
    formal_refs = [r[1] for r in formal_rows]
    formal = os.path.join(tmp, 'formal.rom')
    with open(formal, 'w', encoding='utf-8') as f:
        f.write(''.join(r[0] + '\n' for r in formal_rows))

    guard_file = os.path.join(tmp, 'guards.rom')
    with open(guard_file, 'w', encoding='utf-8') as f:
        f.write(''.join(g[0] + '\n' for g in GUARDS))
    sentence_file = os.path.join(tmp, 'sentences.rom')
    with open(sentence_file, 'w', encoding='utf-8') as f:
        f.write(''.join(g[0] + '\n' for g in SENTENCE_GUARDS))

    loans_list = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'english-chat-words.txt')
    loans = [l.rstrip('\n').split('\t') for l in open(loans_list, encoding='utf-8') if l.strip() and not l.startswith('#')]
    loans_file = os.path.join(tmp, 'loans.rom')
    with open(loans_file, 'w', encoding='utf-8') as f:
        f.write(''.join(l[0] + '\n' for l in loans))

    def loans_right(settings):
        got = run(a.kvlab, loans_file, settings, None)
        top1 = top5 = 0
        for l, line in zip(loans, got):
            right = {unicodedata.normalize('NFC', x.strip()).replace('\u200c', '') for x in l[1].split(',')} | {l[0]}
            cands = [unicodedata.normalize('NFC', c.strip()).replace('\u200c', '') for c in line.split('|')]
            top1 += bool(cands) and cands[0] in right
            top5 += any(c in right for c in cands[:5])
        return top1, top5

    def guarded(settings):
        got = run(a.kvlab, guard_file, settings, None)
        bad = [g[0] for g, line in zip(GUARDS, got) if line.split('|')[0] != g[1]]
        got = run(a.kvlab, sentence_file, settings, 'line', top=1)
        bad += [g[0] for g, line in zip(SENTENCE_GUARDS, got) if line != g[1]]
        t1, t5 = loans_right(settings)
        if t1 < max(loans_start[0], LIMITS['loans1']) or t5 < max(loans_start[1], LIMITS['loans5']):
            bad.append(f'loans {t1}/{t5}')
        return bad

    worst = (1, 0, 0)
    formal_start = [None, None]

    def measure(settings, check=True):
        if check and guarded(settings):
            return float('inf'), worst, worst, worst, worst
        fw = figures(formal_refs, run(a.kvlab, formal, settings, None))
        ff = figures(formal_refs, run(a.kvlab, formal, settings, 'file'))
        if check and (fw[0] > formal_start[0][0] + 1e-9 or ff[0] > formal_start[1][0] + 1e-9):
            return float('inf'), worst, worst, fw, ff
        d = figures(refs, run(a.kvlab, dev, settings, a.writer))
        t = figures(refs, run(a.kvlab, twin, settings, a.writer))
        if check and not a.writer and (d[0] > LIMITS['dev'] or t[0] > LIMITS['twin'] or
                                       min(d[2], t[2]) < LIMITS['top5']):
            return float('inf'), d, t, fw, ff
        loss = d[0] + t[0] + 0.5 * ((1 - d[2]) + (1 - t[2])) + fw[0] + ff[0]
        return loss, d, t, fw, ff

    def show(tag, m):
        loss, d, t, fw, ff = m
        print(f"{tag}: loss {loss:.4f}  dev WER {d[0]:.4f} top-1 {d[1]:.4f} top-5 {d[2]:.4f}  "
              f"twin WER {t[0]:.4f} top-1 {t[1]:.4f} top-5 {t[2]:.4f}  "
              f"formal WER {fw[0]:.4f} (one writer {ff[0]:.4f})", flush=True)

    values = dict(s.split('=', 1) for s in a.start)
    values = {k: float(v) for k, v in values.items()}
    settings = lambda v: [f'{k}={x:g}' for k, x in v.items()]
    loans_start = (0, 0)
    loans_start = loans_right([])  # the weights compiled in
    print(f'loans right: top-1 {loans_start[0]}, top-5 {loans_start[1]} of {len(loans)}')
    best = measure(settings(values), check=False)
    formal_start[0], formal_start[1] = best[3], best[4]
    show('start', best)
    bad = guarded(settings(values))
    if bad:
        print('guarded words wrong:', ' '.join(bad))
    if a.report:
        return
    names = [n for n in (a.only.split(',') if a.only else STEPS)]
    # The values in force, from the decoder itself.
    shown = subprocess.run([a.kvlab, '-l', LEXICON, 'smart', '--weights'], capture_output=True, text=True).stdout
    current = {k: float(v) for k, v in (l.split('=') for l in shown.split())}
    steps = dict(STEPS)
    for r in range(a.rounds):
        for name in names:
            for sign in (1, -1):
                trial = dict(values)
                trial[name] = round(values.get(name, current[name]) + sign * steps[name], 4)
                m = measure(settings(trial))
                if m[0] < best[0] - 1e-5:
                    values, best = trial, m
                    show(f'{name}={trial[name]:g}', m)
                    break
        steps = {k: v / 2 for k, v in steps.items()}
    show('end', best)
    for s in settings(values):
        print('--set', s)


if __name__ == '__main__':
    main()
