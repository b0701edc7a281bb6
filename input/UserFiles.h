// Where the user's own files live: settings.ini, kelvane.ini and
// userwords.txt. Beside the program (the current folder) as a rule; in the
// user's profile when the program's folder cannot be written (Program Files
// without admin rights, a locked stick, a read-only share). Chosen once at
// start-up, before any of them is read, and not changed while the program runs.
#pragma once

#include <string>

inline constexpr char16_t kSettingsFileName[] = u"settings.ini";

// The folder; empty for the current folder.
const std::u16string& UserFilesFolder();
void SetUserFilesFolder(const std::u16string& folder);
// The name to open the user's file `name` by.
std::u16string UserFilePath(const std::u16string& name);
