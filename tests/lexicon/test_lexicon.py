#!/usr/bin/env python3
"""Checks of the word-list scripts in tools/lexicon (run by CTest)."""

import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
TOOLS = os.path.join(ROOT, "tools", "lexicon")
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, TOOLS)
sys.dont_write_bytecode = True

import count_l10n  # noqa: E402
import expand_affixes  # noqa: E402
import sinhala  # noqa: E402


def cps(s):
    return " ".join(f"U+{ord(c):04X}" for c in s)


class AffixExpansion(unittest.TestCase):
    def test_fixture_forms(self):
        aff = expand_affixes.Affixes(os.path.join(HERE, "fixture.aff"))
        got = {}
        for word, flags in expand_affixes.read_dic(os.path.join(HERE, "fixture.dic"), aff):
            got[word] = aff.expand(word, flags)
        self.assertEqual(got, {
            # suffixes, a continuation suffix, the prefix crossed with each suffix form
            "ගෙදර": {"ගෙදරට", "ගෙදරින්", "ගෙදරින්ම", "නොගෙදර", "නොගෙදරට",
                     "නොගෙදරින්", "නොගෙදරින්ම"},
            # the condition [^ා] keeps ින් off a word ending in ා
            "අම්මා": {"අම්මාට"},
            # strip නවා + add න්න; no cross product for a rule marked N
            "යනවා": {"යන්න", "යන්නම", "නොයනවා"},
            "බල": {"බලක්"},
        })

    def test_stems_and_needaffix(self):
        with tempfile.TemporaryDirectory() as tmp:
            stems, forms = os.path.join(tmp, "s"), os.path.join(tmp, "f")
            subprocess.run([sys.executable, os.path.join(TOOLS, "expand_affixes.py"),
                            os.path.join(HERE, "fixture.aff"), os.path.join(HERE, "fixture.dic"),
                            "--stems", stems, "--forms", forms], check=True, capture_output=True)
            with open(stems, encoding="utf-8") as f:
                # බල carries the NEEDAFFIX flag: only its forms are words
                self.assertEqual(f.read().split(), sorted(["ගෙදර", "අම්මා", "යනවා"]))
            with open(forms, encoding="utf-8") as f:
                self.assertIn("බලක්", f.read().split())


class WordChecks(unittest.TestCase):
    def test_cleaning_and_validity(self):
        cases = [  # (text, cleaned word or None when it is rejected)
            ("ගෙදරට", "ගෙදරට"),
            ("ශ්\u200dරී", "ශ්\u200dරී"),                 # rakaransaya keeps its ZWJ
            ("කාර්\u200dය", "කාර්\u200dය"),               # repaya too
            ("ශ\u200d්රී", "ශ්\u200dරී"),                 # ZWJ typed before the virama
            ("මයෙන්\u200c", "මයෙන්"),                     # ZWNJ dropped
            ("කෙ\u0dcaරු", "කේරු"),                      # two-part sign composed (NFC)
            ("ාකර", None),                               # vowel sign with no consonant
            ("අන්්ත", None),                             # two viramas in a row
            ("අපගේ්", None),                             # virama after a vowel sign
            ("අා", None),                                # vowel sign on a vowel letter
            ("ංක", None),                                # anusvara first
            ("ක්\u200d", None),                          # ZWJ with nothing joined
            ("අවක්ෂේපxවීම", None),                       # a Latin letter inside
            ("අතර15වන", None),
            ("෴", None),                                 # punctuation, not a letter
        ]
        for text, want in cases:
            word = sinhala.clean(text)
            got = word if sinhala.is_word(word) else None
            self.assertEqual(got, want, f"{text!r} ({cps(text)})")

    def test_tokens_of_ui_text(self):
        text = "ගොනුව (_F)  සුර_කින්න... \"මුද්\u200dරණය\" ක්් ok"
        self.assertEqual(list(sinhala.tokens(text)), ["ගොනුව", "සුරකින්න", "මුද්\u200dරණය"])

    def test_pairs_only_across_spaces(self):
        cases = [  # (text, the pairs of words side by side)
            ("කළ යුතු ය", ["කළ යුතු", "යුතු ය"]),
            ("ගොනුව  සුර_කින්න", ["ගොනුව සුරකින්න"]),   # two spaces, an accelerator mark
            ("ගොනුව, සුරකින්න", []),                      # a mark between parts them
            ("ගොනුව\nසුරකින්න", []),                     # so does a line break
            ("ගොනුව ක්් සුරකින්න", []),                   # and a token that is no word
            ("ගොනුව ok සුරකින්න", []),
        ]
        for text, want in cases:
            self.assertEqual(count_l10n.words_and_pairs(text)[1], want, text)


class Merge(unittest.TestCase):
    def test_sorted_flags_counts_and_same_bytes(self):
        with tempfile.TemporaryDirectory() as tmp:
            def write(name, text):
                path = os.path.join(tmp, name)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
                return path
            t = write("t", "ගෙදර\nමම\nාක\n")
            h = write("h", "ගෙදර\n")
            f = write("f", "ගෙදර\t5\nමම\t2\nගෙදර\t1\n")
            c = write("c", "# comment\nමම\t1\nඔයා\t7\n")
            w = write("w", "ගෙදර\t3\nගෙදර\t1\nනව\t9\n")  # written counts add no word
            outs = []
            for n in range(2):
                out = os.path.join(tmp, f"out{n}")
                subprocess.run([sys.executable, os.path.join(TOOLS, "merge.py"), out,
                                "--counts", "f", f, "--words", "h", h, "--words", "t", t,
                                "--common", c, "--written", w], check=True, capture_output=True)
                with open(out, "rb") as fh:
                    outs.append(fh.read())
            self.assertEqual(outs[0], outs[1])
            self.assertEqual(outs[0].decode("utf-8").splitlines(), [
                "ඔයා\t100000\tc\t0",
                "ගෙදර\t6\tthf\t4",
                "මම\t3000000\ttcf\t0",
            ])


    def test_loans_join_as_everyday_words(self):
        with tempfile.TemporaryDirectory() as tmp:
            def write(name, text):
                path = os.path.join(tmp, name)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
                return path
            t = write("t", "බස්\n")
            f = write("f", "ඔෆිස්\t20000\n")
            c = write("c", "ෆෝන්\t3\n")
            loans = write("l", "# comment\nphone,fone\tෆෝන්\t1\n"  # the common list's class stands
                               "bus\tබස්\t3\n"                      # a known word gets c and the count
                               "office\tඔෆිස්\t2\n"                 # a larger count stays
                               "gas\tගෑස්\t6\ts\n")
            out = os.path.join(tmp, "out")
            subprocess.run([sys.executable, os.path.join(TOOLS, "merge.py"), out, "--words", "t", t,
                            "--counts", "f", f, "--common", c, "--loans", loans],
                           check=True, capture_output=True)
            # Every loan joins with the lowest class's count, whatever its class.
            with open(out, encoding="utf-8") as fh:
                self.assertEqual(fh.read().splitlines(), [
                    "ඔෆිස්\t20000\tcf\t0",
                    "ගෑස්\t10000\tc\t0",
                    "බස්\t10000\ttc\t0",
                    "ෆෝන්\t1000000\tc\t0",
                ])


class CommonWords(unittest.TestCase):
    def test_every_line_is_a_distinct_word_with_a_class(self):
        path = os.path.join(TOOLS, "common-words.txt")
        seen = {}
        with open(path, encoding="utf-8") as f:
            for n, line in enumerate(f, 1):
                line = line.rstrip("\n")
                if not line or line.startswith("#"):
                    continue
                cols = line.split("\t")
                self.assertEqual(len(cols), 2, f"line {n}: {line!r}")
                word, cls = cols
                self.assertIn(cls, {str(c) for c in range(1, 12)}, f"line {n}: {line!r}")
                self.assertEqual(sinhala.clean(word), word, f"line {n}: not clean NFC: {cps(word)}")
                self.assertTrue(sinhala.is_word(word), f"line {n}: ill-formed: {cps(word)}")
                self.assertNotIn(word, seen, f"line {n}: also on line {seen.get(word)}")
                seen[word] = n
        self.assertGreater(len(seen), 0)


class Loans(unittest.TestCase):
    def test_every_line_is_well_formed(self):
        path = os.path.join(TOOLS, "loans.txt")
        seen = {}  # (English spelling, Sinhala word) -> line
        english = set()
        with open(path, encoding="utf-8") as f:
            for n, line in enumerate(f, 1):
                line = line.rstrip("\n")
                if not line or line.startswith("#"):
                    continue
                where = f"line {n}: {line!r}"
                cols = line.split("\t")
                self.assertIn(len(cols), (3, 4), where)
                spellings, word, cls = cols[:3]
                self.assertRegex(spellings, r"^[a-z]+(,[a-z]+)*$", where)
                self.assertIn(cls, {str(c) for c in range(1, 12)}, where)
                if len(cols) == 4:
                    self.assertEqual(cols[3], "s", where)
                self.assertEqual(sinhala.clean(word), word, f"{where}: not clean NFC: {cps(word)}")
                self.assertTrue(sinhala.is_word(word), f"{where}: ill-formed: {cps(word)}")
                spellings = spellings.split(",")
                self.assertEqual(len(set(spellings)), len(spellings), f"{where}: a spelling repeated")
                for s in spellings:
                    self.assertNotIn((s, word), seen, f"{where}: also on line {seen.get((s, word))}")
                    seen[(s, word)] = n
                    english.add(s)
        self.assertGreaterEqual(len(english), 1000)
        # The words chat types for Sinhala far more often are left out.
        for s in ("one", "on", "man", "me", "mage", "ape", "dan", "ban", "bath", "mat", "math", "kopi"):
            self.assertNotIn(s, english)


if __name__ == "__main__":
    unittest.main()
