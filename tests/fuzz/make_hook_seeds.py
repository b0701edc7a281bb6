#!/usr/bin/env python3
"""Writes the seed event streams of fuzz_hook into corpus/fuzz_hook/.

The stream format (see fuzz_hook.cpp): one header byte (bit 0 the language:
the built-in rule set or data/code.txt; bits 1-2 the smileys: built-in, a
custom set, none; bit 3 start in Sinhala; bit 4 smart typing with a stand-in
decoder), then operations, each an operation byte (taken modulo 16) and its
arguments.
"""
import os

SCANS = [0x1E, 0x25, 0x13, 0x17, 0x18, 0x16, 0x12, 0x1F, 0x14, 0x23, 0x10, 0x2C, 0x11, 0x30,
         0x2A, 0x36, 0x1D, 0x38, 0x39, 0x1C, 0x0E, 0x46, 0x45, 0x2D,
         0x27, 0x0B, 0x07, 0x0A, 0x0D, 0x34, 0x3A, 0x0F, 0x01, 0x59, 0x00, 0x4B]
FLAGS = [0, 0x80, 1, 0x81, 0x10, 0x90, 0x20, 0xA0, 0x11, 0x30]


def key(scan, flags=0):
    """Operation 0: a listed scan code with a listed flags value."""
    return bytes([0, SCANS.index(scan), FLAGS.index(flags)])


def tap(scan):
    return key(scan, 0) + key(scan, 0x80)


def raw(scan, flags, extra):
    """Operation 8: any scan code, flags byte and extra-info selector."""
    return bytes([8]) + scan.to_bytes(4, 'big') + bytes([flags, extra])


def typed(text):
    """Operation 9: up to 23 characters typed on the US keyboard."""
    out = b''
    for i in range(0, len(text), 23):
        part = text[i:i + 23]
        out += bytes([9, len(part)]) + bytes(ord(c) - 0x20 for c in part)
    return out


def click(at):
    """Operation 15: a mouse click that puts the caret at `at` (below 200)."""
    return bytes([15, at])


def drop_hooks():
    """Operation 7: the system drops both hooks."""
    return bytes([7, 1])


def watchdog():
    """Operation 7: time passes and the watchdog looks."""
    return bytes([7, 0])


def window(w):
    return bytes([10, w])


def setting(offset, value):
    return bytes([11, offset, value])


SCROLL, SPACE, BACK, CTRL, ALT, LSHIFT = 0x46, 0x39, 0x0E, 0x1D, 0x38, 0x2A
SINHALA, CUSTOM_SMILEYS, NO_SMILEYS, SHIPPED, SMART = 8, 2, 4, 1, 16


def ctrl_digit(digit):
    """Ctrl held around a digit key (1 to 5 pick a smart typing candidate)."""
    return key(CTRL) + raw(0x01 + digit, 0, 0) + raw(0x01 + digit, 0x80, 0) + key(CTRL, 0x80)


def window_note():
    """Operation 15, odd from 220: the program's window takes smart typing's note."""
    return bytes([15, 221])


def bar_click(index):
    """Operation 15, even from 220: a click on the bar's candidate `index`."""
    return bytes([15, 220 + index * 2])

seeds = {
    'words_sendinput': bytes([SINHALA]) + typed('kaa ki raa Kaaki'),
    'toggle_and_type': bytes([0]) + tap(SCROLL) + typed('kaaki ') + tap(SCROLL) + typed('english ') + tap(SCROLL) + typed('kaa'),
    'clipboard_engine': bytes([SINHALA]) + setting(23, 2) + typed('kaa ri ') + tap(SCROLL) + tap(SCROLL) + typed('ka'),
    'no_engine': bytes([SINHALA]) + setting(23, 0) + typed('kaa'),
    'smart_switch': bytes([0]) + setting(26, 1) + tap(SCROLL) + typed('ka') + window(2) + typed('ka') + window(1) + typed('a'),
    'ctrl_and_alt': bytes([SINHALA]) + typed('k') + key(CTRL) + tap(0x1E) + tap(BACK) + key(CTRL, 0x80) + typed('a') + key(ALT, 0x20) + tap(BACK) + key(ALT, 0x80),
    'english_backspace': bytes([SINHALA]) + typed('k') + tap(SCROLL) + tap(BACK) + tap(SCROLL) + typed('a'),
    'shipped_language': bytes([SINHALA | SHIPPED]) + typed('mama sinhalen liyanavaa. ohu gedhara yanavaa.'),
    'smileys_builtin': bytes([SINHALA]) + typed(':D :lol: ^o) :s :P'),
    'smileys_custom': bytes([SINHALA | CUSTOM_SMILEYS]) + typed(':) ;k kaa 99 = a b xx'),
    'no_smileys': bytes([SINHALA | NO_SMILEYS]) + typed(':D kaa'),
    'shifter_and_capture': bytes([0]) + setting(25, 65) + bytes([12]) + tap(0x1E) + typed('kaa') + bytes([12]) + tap(0x45),
    'forged_and_extended': bytes([SINHALA]) + typed('k') + raw(0x0E, 0, 0x80 + 0x10) + raw(0x1E, 0x01, 0) + raw(0x1E, 0x10, 0) + raw(0x12345678, 0x81, 200) + typed('a'),
    'x_joiner_and_shift': bytes([SINHALA]) + typed('kxaa') + key(LSHIFT) + tap(0x2D) + tap(0x27) + key(LSHIFT, 0x80) + bytes([13, 3]) + typed('ka'),
    'mouse_click_mid_syllable': bytes([SINHALA | SHIPPED]) + typed('mama gedhara') + tap(0x1C) + typed('k') + click(7) + typed('a :') + click(3) + typed('D'),
    'shortcut_mid_syllable': bytes([SINHALA]) + bytes([14, 4]) + typed('k') + key(CTRL) + raw(0x2F, 0, 0) + raw(0x2F, 0x80, 0) + tap(BACK) + key(CTRL, 0x80) + typed('a:') + tap(0x4B) + typed('D'),
    'smiley_erase_limited': bytes([SINHALA | CUSTOM_SMILEYS]) + typed('kaa 99 a b') + tap(0x4B) + typed(':)'),
    'hooks_dropped_and_set_again': bytes([SINHALA]) + typed('k') + key(CTRL) + drop_hooks() + key(CTRL, 0x80) + typed('o') + watchdog() + typed('a kaa'),
    'smart_typing': bytes([SINHALA | SHIPPED | SMART]) + typed('mama gedara ') + tap(BACK) + typed('yanawa') + window_note() + typed('. 12 ') + ctrl_digit(2) + typed('kaXra ') + typed('ge') + bar_click(1) + typed(' ammaa!') + tap(BACK) + ctrl_digit(3),
    'smart_typing_clipboard': bytes([SINHALA | SMART]) + setting(23, 2) + typed('kaa ri ') + tap(BACK) + typed('kaki') + tap(0x4B) + typed('aa ') + ctrl_digit(1) + key(LSHIFT) + tap(0x0B) + key(LSHIFT, 0x80) + tap(BACK),
    'clipboard_fails': bytes([SINHALA]) + bytes([14, 3]) + setting(23, 2) + typed('ka') + bytes([14, 1]) + typed('ki'),
    'clipboard_reader_starts_mid_word': bytes([SINHALA]) + setting(23, 2) + typed('kaa k') + bytes([13, 12]) + typed('a ma kama') + bytes([13, 4]) + typed(' ka'),
}

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus', 'fuzz_hook')
os.makedirs(here, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(here, name + '.bin'), 'wb') as f:
        f.write(data)
