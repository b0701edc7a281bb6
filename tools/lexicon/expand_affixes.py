#!/usr/bin/env python3
"""Expands a Hunspell dictionary into the words it accepts.

  expand_affixes.py AFF DIC --stems STEMS.txt --forms FORMS.txt

STEMS gets the dictionary words as listed, FORMS every form the affix rules
make from them (stems excluded), one word a line, sorted, no duplicates.

Handles what Hunspell dictionaries commonly use: FLAG (single characters,
`long`, `num`, `UTF-8`), AF flag aliases, PFX/SFX rules with strip, add,
continuation flags and condition, cross products of a prefix and a suffix,
one level of continuation suffixes/prefixes, NEEDAFFIX and FORBIDDENWORD.
Compounding and morphological fields are ignored.
"""

import argparse
import re
import sys


class Rule:
    __slots__ = ("strip", "add", "cont", "cond", "cross", "flag")

    def __init__(self, flag, cross, strip, add, cont, cond):
        self.flag, self.cross, self.strip, self.add, self.cont, self.cond = \
            flag, cross, strip, add, cont, cond


def condition_regex(cond, suffix):
    if cond in ("", "."):
        return None
    pattern = cond.replace("\\", "\\\\")
    return re.compile((pattern + "$") if suffix else ("^" + pattern))


class Affixes:
    def __init__(self, path):
        self.flag_mode = "char"
        self.aliases = []          # AF: index 1.. -> flag list
        self.prefixes = {}         # flag -> [Rule]
        self.suffixes = {}
        self.needaffix = None
        self.forbidden = None
        self._read(path)

    def split_flags(self, text):
        if not text:
            return []
        if self.aliases and text.isdigit():
            n = int(text)
            if 1 <= n <= len(self.aliases):
                return self.aliases[n - 1]
        if self.flag_mode == "num":
            return [f for f in text.split(",") if f]
        if self.flag_mode == "long":
            return [text[i:i + 2] for i in range(0, len(text), 2)]
        return list(text)

    def _read(self, path):
        with open(path, encoding="utf-8", errors="replace") as f:
            lines = [line.split() for line in f]
        i = 0
        while i < len(lines):
            parts = lines[i]
            i += 1
            if not parts or parts[0].startswith("#"):
                continue
            key = parts[0]
            if key == "FLAG" and len(parts) > 1:
                self.flag_mode = {"num": "num", "long": "long"}.get(parts[1], "char")
            elif key == "AF" and len(parts) == 2 and parts[1].isdigit() and not self.aliases:
                for _ in range(int(parts[1])):
                    alias = lines[i]
                    i += 1
                    self.aliases.append(self.split_flags(alias[1]) if len(alias) > 1 else [])
            elif key == "NEEDAFFIX" and len(parts) > 1:
                self.needaffix = parts[1]
            elif key == "FORBIDDENWORD" and len(parts) > 1:
                self.forbidden = parts[1]
            elif key in ("PFX", "SFX") and len(parts) >= 4 and parts[3].isdigit() and parts[2] in "YN":
                flag, cross, count = parts[1], parts[2] == "Y", int(parts[3])
                table = self.prefixes if key == "PFX" else self.suffixes
                rules = table.setdefault(flag, [])
                for _ in range(count):
                    rp = lines[i]
                    i += 1
                    if len(rp) < 4 or rp[0] != key or rp[1] != flag:
                        continue
                    strip = "" if rp[2] == "0" else rp[2]
                    add, _, cont = rp[3].partition("/")
                    add = "" if add == "0" else add
                    cond = rp[4] if len(rp) > 4 else "."
                    rules.append(Rule(flag, cross, strip, add, self.split_flags(cont),
                                      condition_regex(cond, key == "SFX")))

    def apply_suffix(self, word, rule):
        if rule.cond is not None and not rule.cond.search(word):
            return None
        if rule.strip and not word.endswith(rule.strip):
            return None
        base = word[:len(word) - len(rule.strip)] if rule.strip else word
        return base + rule.add if base or rule.add else None

    def apply_prefix(self, word, rule):
        if rule.cond is not None and not rule.cond.search(word):
            return None
        if rule.strip and not word.startswith(rule.strip):
            return None
        base = word[len(rule.strip):]
        return rule.add + base if base or rule.add else None

    def expand(self, stem, flags):
        """The forms the affix flags make from `stem` (stem itself excluded)."""
        out = set()
        prefix_rules = [r for f in flags for r in self.prefixes.get(f, ())]
        suffix_forms = []  # (form, may take a prefix) for the cross products
        for f in flags:
            for rule in self.suffixes.get(f, ()):
                form = self.apply_suffix(stem, rule)
                if not form:
                    continue
                if self.needaffix not in rule.cont:
                    out.add(form)
                suffix_forms.append((form, rule.cross))
                # a second suffix allowed by the first one's continuation flags
                for cf in rule.cont:
                    for rule2 in self.suffixes.get(cf, ()):
                        form2 = self.apply_suffix(form, rule2)
                        if form2:
                            out.add(form2)
                            suffix_forms.append((form2, rule.cross and rule2.cross))
                    for prule in self.prefixes.get(cf, ()):
                        form2 = self.apply_prefix(form, prule)
                        if form2:
                            out.add(form2)
        for prule in prefix_rules:
            form = self.apply_prefix(stem, prule)
            if not form:
                continue
            if self.needaffix not in prule.cont:
                out.add(form)
            for cf in prule.cont:
                for srule in self.suffixes.get(cf, ()):
                    form2 = self.apply_suffix(form, srule)
                    if form2:
                        out.add(form2)
            if prule.cross:
                for form_s, cross in suffix_forms:
                    if cross:
                        combined = self.apply_prefix(form_s, prule)
                        if combined:
                            out.add(combined)
        out.discard(stem)
        return out


def read_dic(path, affixes):
    """(stem, flags) pairs of a .dic file; the first line (the count) is skipped."""
    with open(path, encoding="utf-8", errors="replace") as f:
        first = True
        for line in f:
            line = line.strip()
            if first:
                first = False
                if line.isdigit():
                    continue
            if not line or line.startswith("#"):
                continue
            entry = re.split(r"[\t ]", line, 1)[0]
            m = re.match(r"((?:\\/|[^/])+)(?:/(.*))?$", entry)
            if not m:
                continue
            word = m.group(1).replace("\\/", "/")
            yield word, affixes.split_flags(m.group(2) or "")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("aff")
    ap.add_argument("dic")
    ap.add_argument("--stems", required=True)
    ap.add_argument("--forms", required=True)
    args = ap.parse_args()

    affixes = Affixes(args.aff)
    stems, forms = set(), set()
    for word, flags in read_dic(args.dic, affixes):
        if affixes.forbidden in flags:
            continue
        if affixes.needaffix not in flags:
            stems.add(word)
        forms |= affixes.expand(word, flags)
    forms -= stems
    for path, words in ((args.stems, stems), (args.forms, forms)):
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            for w in sorted(words):
                f.write(w + "\n")
    print(f"expand_affixes: {len(stems)} stems, {len(forms)} further forms", file=sys.stderr)


if __name__ == "__main__":
    main()
