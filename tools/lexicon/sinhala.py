"""Sinhala word checks shared by the word-list scripts.

A word is kept only when, after `clean`, it is NFC text of Sinhala letters
(U+0D80-U+0DFF) and ZWJ, and every sign sits where a writer could put it:
a vowel sign or the virama right after a consonant, a ZWJ only between a
virama and a consonant (yansaya, rakaransaya, repaya, touching letters),
anusvara/visarga after a letter and never after a virama.
"""

import re
import unicodedata

ZWJ = "\u200d"
ZWNJ = "\u200c"
VIRAMA = "\u0dca"
VOWEL_SIGNS = frozenset("\u0dcf\u0dd0\u0dd1\u0dd2\u0dd3\u0dd4\u0dd6\u0dd8\u0dd9\u0dda"
                        "\u0ddb\u0ddc\u0ddd\u0dde\u0ddf\u0df2\u0df3")


def is_consonant(ch):
    return "\u0d9a" <= ch <= "\u0dc6" and unicodedata.category(ch) == "Lo"


def is_independent_vowel(ch):
    return "\u0d85" <= ch <= "\u0d96"


def is_vowel_sign(ch):
    return ch in VOWEL_SIGNS


def is_modifier(ch):  # candrabindu, anusvara, visarga
    return ch in "\u0d81\u0d82\u0d83"


def clean(text):
    """NFC, without ZWNJ, with a ZWJ typed before the virama moved after it."""
    text = unicodedata.normalize("NFC", text).replace(ZWNJ, "")
    text = text.replace(ZWJ + VIRAMA, VIRAMA + ZWJ)
    return unicodedata.normalize("NFC", text)


def is_word(word):
    """True when `word` (already cleaned) is a well-formed Sinhala word."""
    if not word or unicodedata.normalize("NFC", word) != word:
        return False
    prev = ""  # kind of the previous character
    for i, ch in enumerate(word):
        if is_consonant(ch):
            if prev == "zwj" and word[i - 2] != VIRAMA:
                return False
            kind = "cons"
        elif is_independent_vowel(ch) and unicodedata.category(ch) == "Lo":
            if prev == "zwj":
                return False
            kind = "vowel"
        elif ch == VIRAMA:
            if prev != "cons":
                return False
            kind = "virama"
        elif is_vowel_sign(ch):
            if prev != "cons":
                return False
            kind = "sign"
        elif is_modifier(ch):
            if prev not in ("cons", "vowel", "sign"):
                return False
            kind = "mod"
        elif ch == ZWJ:
            if prev != "virama" or i + 1 >= len(word) or not is_consonant(word[i + 1]):
                return False
            kind = "zwj"
        else:
            return False
        prev = kind
    return True


# Letters that may stand inside a token of running text. ZWNJ and the
# accelerator marks that UI strings put into words are dropped by `tokens`.
TOKEN = re.compile("[\u0d80-\u0dff\u200c\u200d]+(?:[_&~][\u0d80-\u0dff\u200c\u200d]+)*")


def token_word(token):
    """The cleaned word of a token TOKEN matched, or None when it is no word."""
    word = clean(re.sub("[_&~]", "", token)).strip(ZWJ)
    return word if is_word(word) else None


def tokens(text):
    """The cleaned Sinhala words of running text (invalid ones dropped)."""
    for m in TOKEN.finditer(text):
        word = token_word(m.group(0))
        if word is not None:
            yield word
