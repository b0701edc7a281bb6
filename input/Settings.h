// The user's options: one packed 27-byte record, stored as-is in settings.ini.
#pragma once

#include <cstdint>
#include <string>

#pragma pack(push, 1)
// A length byte and 20 ANSI character bytes; only the first (length) count.
struct TShortString20 {
    std::uint8_t Length;
    char Chars[20];
};

struct TSettingsRec {
    std::uint8_t StartInSinhala;
    std::uint8_t HelperEnabled;
    TShortString20 LanguageFile;         // name of the language file
    std::uint8_t OutputEngine;           // 1 SendInput, 2 Clipboard
    std::uint8_t StartMinimized;
    std::uint8_t ShifterKey;             // virtual-key code
    std::uint8_t SmartSwitch;
};
#pragma pack(pop)
static_assert(sizeof(TSettingsRec) == 27, "settings.ini holds exactly one 27-byte record");

// The user's options as the typing reads them, one value: the settings
// record and the "Smart typing" option, which is kept in kelvane.ini so that
// settings.ini keeps its 27 bytes. The hook's thread holds it in its typing
// session and alone changes it: the windows' option controls send it jobs.
// Start-up fills it before that thread starts, and the end saves it after
// the thread has ended.
struct TypingOptions {
    TSettingsRec record{};
    // Off: the hook types exactly as without smart typing.
    bool smartTyping = false;
    // The "Erase only what changes" option (kelvane.ini): a letter's edit
    // keeps what its syllable's text before shares with the new one, when
    // nothing of ours is still on its way.
    bool eraseOnlyWhatDiffers = false;
};

// The documentation (first-run message, "Help" button): the user's quick
// start, README.html, which comes in the program's folder (the zip and the
// installer ship it; the build checks that it is there).
extern const char16_t* const DocumentationAddress;
// The first-run message (caption "Info").
std::u16string FirstRunText();

void SetDefaultSettings(TSettingsRec& settings);
// Fills `settings` from settings.ini, or creates it on a first run. A file
// that is too short, cannot be read once opened, or holds no record (see
// IsSettingsRecord) is reported and replaced. On a first run the first-run
// message is shown, or, when `firstRun` is given, left to the caller and
// *firstRun set (before the file is written). Throws EInOutError when the
// file cannot be opened, or must be written and cannot be.
void LoadSettings(TSettingsRec& settings, bool* firstRun = nullptr);
// Whether the bytes can be a record the program wrote: a language file name
// of 1 to 20 bytes that a file can have (no control characters, none of
// < > : " / \ | ? *). A text editor's settings.ini fails this.
bool IsSettingsRecord(const TSettingsRec& record);
void SaveSettings(const TSettingsRec& settings);

// The language file's name as text (at most 20 bytes are read).
std::u16string SettingsLanguageFileName(const TSettingsRec& settings);
