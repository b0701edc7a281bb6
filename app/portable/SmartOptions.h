// Smart typing in the program: its option, kept in a small text file of our
// own beside settings.ini (whose 27-byte record stays as it is), the lexicon
// decoder, and what the main window's controls do.
#pragma once

#include <string>

namespace smart {
class Decoder;
}

// "kelvane.ini": `Key=Value` lines, both written: SmartTyping (0 or 1) and
// EraseOnlyWhatDiffers (0 or 1: a letter erases only what differs from the
// text its syllable had, where by default a longer rule erases all of it
// and sends its own text whole).
// Unknown keys and bad lines are ignored; a missing file means the defaults.
inline constexpr char16_t kOptionsFile[] = u"kelvane.ini";

// The hook session's two options from kOptionsFile (off when missing or unreadable).
void LoadSmartOptions();
// Writes kOptionsFile (beside, then moved over). Throws EInOutError.
void SaveSmartOptions();

// Start-up, after the language file: the option, the lexicon (loaded into
// `decoder`, which smart typing uses from then on: the program keeps it for
// its life) and the user's words. A lexicon that is missing or damaged leaves
// smart typing without candidates (words stay as the rules give them); with
// the option on, the user is told once.
void StartSmartTyping(smart::Decoder& decoder);

namespace options {
// The "Smart typing" check box: takes effect at once and is saved at once.
void SetSmartTyping(bool checked);
// The "Erase only what changes" check box (EraseOnlyWhatDiffers): the same.
void SetEraseOnlyWhatDiffers(bool checked);
// The "Forget my words" button.
void ForgetLearnedWords();
}  // namespace options
