// The portable part of start-up: the settings, the rules, the smileys and the
// keyboard hook. The program never runs half-started: a step that fails says
// what is wrong and what to do, once, and start-up goes on with what is
// usable (defaults, the other language file, the built-in smileys); only when
// nothing usable is left (no rules, no hook) does it tell the program to end.
#pragma once

#include <string>
#include <vector>

// The caption of start-up's own messages.
extern const char16_t* const kStartupCaption;

// SetDefaultSettings, then LoadSettings. A settings file that cannot be opened
// or written is reported; the program goes on with the settings in memory.
// On a first run the message about it waits for ShowFirstRunMessage.
void LoadStartupSettings();
// The first-run message, when the last LoadStartupSettings created the
// settings file and it has not been shown yet. Start-up shows it once the
// hook is in place, so that typing works while it is on the screen.
void ShowFirstRunMessage();

// Loads the language file the settings name, or code.txt when that one is
// missing, unreadable or holds no rule typing can reach, and then the
// smileys. Problems in the language file the program types with are
// reported in one message (the first findings, as "kvlab check" words them),
// bad smiley lines in another. Returns false when no language file gave a
// usable rule: the message saying so has been shown and the program must end.
bool LoadStartupRules();

// Installs the keyboard hook. False (after a message) when the system
// refuses it: the program must end.
bool StartKeyboardHook();

// The message for picture files ("si", "en", "mx") that could not be used,
// each given as the file name and what is wrong with it ("is missing").
std::u16string PictureProblemsMessage(const std::vector<std::pair<std::u16string, std::u16string>>& problems);
