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

// ---- where the files are ----

// The program's files (code.txt, the pictures, the word list) are read from
// the folder of the program file, unless the current folder holds its own
// code.txt or settings.ini: started from a shortcut without "Start in", from
// a launcher or at login, the program still finds them. The user's own files
// (settings.ini, kelvane.ini, userwords.txt) are kept in that folder too, but
// in the user's profile (%APPDATA%\kelvane) once they have been there, or when
// that folder cannot be written; the first move copies the ones the folder
// holds. Makes the folder the current folder and sets UserFilesFolder. Runs
// first, before anything is read.
struct FileFolders {
    std::u16string program;  // where the program's files are read from
    std::u16string user;     // where the user's files are kept
};
FileFolders ChooseFileFolders();
// The line of the settings window that says where the user's files are.
std::u16string UserFilesLine(const FileFolders& folders);

// ---- starting with Windows ----

// The switch of a start at login: the program starts in the notification
// area and shows no window of its own accord.
inline constexpr char16_t kAutostartSwitch[] = u"/autostart";
// Whether the user's login entry starts a kelvane (what the system holds,
// not a stored flag).
bool StartsWithWindows();
// Writes the login entry (this program file, quoted, with the switch) or
// removes it. False, after a message, when the system refuses.
bool SetStartWithWindows(bool on);

// SetDefaultSettings, then LoadSettings. A settings file that cannot be opened
// or written is reported; the program goes on with the settings in memory.
// True on a first run (it created the settings file): the message about it
// waits for ShowFirstRunMessage.
bool LoadStartupSettings();
// The first-run message. Start-up shows it, after a first run's
// LoadStartupSettings, once the hook is in place, so that typing works while
// it is on the screen.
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
