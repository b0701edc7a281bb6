/*
 * Takes the program through start-up, from finding its folders to installing the keyboard hook.
 * ChooseFileFolders has to come first, since the later steps open files by bare name or in the
 * user's folder. LoadStartupSettings fills the session's record, from which LoadStartupRules takes
 * the name of the language file. Each language file tried leaves a LanguageAttempt, and
 * LanguageMessage turns these into a single text for the user. Where the program can go on, a
 * default or a fallback is put in place; LoadStartupRules and StartKeyboardHook return false where
 * it cannot.
 */
#include "app/portable/Startup.h"

#include <exception>

#include "engine/Global.h"
#include "input/TypingState.h"
#include "engine/LanguageCheck.h"
#include "engine/LanguageFile.h"
#include "engine/Smileys.h"
#include "base/Utf8.h"
#include "input/KeyboardHook.h"
#include "input/Settings.h"
#include "input/UserFiles.h"
#include "input/UserWords.h"
#include "app/portable/SmartOptions.h"
#include "platform/platform.h"

// A const at namespace scope is private to its file unless declared extern before; the declaration
// in the header is what lets other files link to this one.
const char16_t* const kStartupCaption = u"kelvane";

namespace {

const std::u16string kDefaultLanguageFile = u"code.txt";
const std::u16string kSmileyFile = u"smileys.txt";
// A message lists this many findings, then how many more there are.
constexpr std::size_t kFindingsShown = 8;
const char16_t* const kParagraph = u"\r\n\r\n";

std::u16string Quoted(const std::u16string& name) { return u"\"" + name + u"\""; }
std::u16string Text(const std::string& utf8) { return Utf8ToUtf16(utf8); }
std::u16string Number(std::size_t n) { return Text(std::to_string(n)); }

// A finding as one line of a message box: control characters (a zero would
// end the box's text) shown as U+FFFD, and no longer than kLineLimit.
constexpr std::size_t kLineLimit = 160;
std::u16string MessageLine(const std::string& utf8) {
    std::u16string line = Text(utf8);
    // Line breaks and tabs are control characters too, so a finding that quotes a broken file
    // still takes up one line of the box.
    for (char16_t& c : line)
        if (c < 0x20) c = 0xFFFD;
    // The limit counts UTF-16 units with the dots included: 200 units become 157 and three dots,
    // 160 in all, while a line of exactly 160 stays whole.
    if (line.size() > kLineLimit) line = line.substr(0, kLineLimit - 3) + u"...";
    return line;
}

// The findings, one a line, the first kFindingsShown of them.
std::u16string FindingLines(const std::vector<std::string>& findings) {
    std::u16string lines;
    for (std::size_t i = 0; i < findings.size() && i < kFindingsShown; ++i) lines += MessageLine(findings[i]) + u"\r\n";
    // Ten findings give eight lines and then "... and 2 more."
    if (findings.size() > kFindingsShown) lines += u"... and " + Number(findings.size() - kFindingsShown) + u" more.\r\n";
    return lines;
}

// One language file tried: usable, or what is wrong with it.
struct LanguageAttempt {
    std::u16string name;
    bool usable = false;
    // Worded as the end of a sentence: LanguageMessage puts the file's name before it and a full
    // stop after it. It stays empty for a usable file.
    std::u16string problem;             // "is missing", ...
    // May be filled for an unusable file as well, because the check runs before it is known
    // whether any rule can be typed.
    std::vector<std::string> findings;  // what the check found in a file that loaded
};

LanguageAttempt TryLanguageFile(const std::u16string& name) {
    LanguageAttempt attempt;
    attempt.name = name;
    if (!platform::FileExists(name)) {
        attempt.problem = u"is missing";
        return attempt;
    }
    try {
        // The rules go into global tables and not into the attempt. The check and HasTypeableRule
        // take no argument and judge whatever those tables hold, so they must follow the load
        // directly, and a second attempt must come only after the first has been judged.
        LoadLanguageFile(name);
    } catch (const std::exception& error) {
        attempt.problem = u"cannot be read (" + Text(error.what()) + u")";
        return attempt;
    }
    // Duplicate keys have their own boxes from the loader; the letters a file
    // leaves out are its author's choice.
    for (const auto& finding : CheckLoadedLanguageFile().findings) {
        // Only these two kinds reach the user; a file with nothing but findings of other kinds
        // counts as having no problems.
        if (finding.kind == LanguageFileFinding::Kind::Format ||
            finding.kind == LanguageFileFinding::Kind::Unreachable)
            attempt.findings.push_back(finding.text);
    }
    attempt.usable = HasTypeableRule();
    if (!attempt.usable) attempt.problem = u"holds no rule that typing can reach";
    return attempt;
}

// A file that failed halfway or held no reachable rule may have left entries behind. The three
// tables are emptied together so that none of them keeps entries of a rejected file.
void ClearRules() {
    RuleTable.clear();
    LetterIndex.fill(0);
    ExtraSuffix.clear();
}

// What the user reads about the attempts; `used` is the one typed with, or null.
std::u16string LanguageMessage(const std::vector<LanguageAttempt>& attempts, const LanguageAttempt* used) {
    std::u16string text;
    for (const auto& attempt : attempts) {
        // The comparison is by address, so `used` must point into `attempts` itself; a copy of the
        // attempt would be listed as a failure.
        if (&attempt == used) continue;
        text += u"The language file " + Quoted(attempt.name) + u" " + attempt.problem + u".";
        if (!attempt.findings.empty()) text += kParagraph + FindingLines(attempt.findings);
        text += kParagraph;
    }
    if (used == nullptr) {
        text += u"kelvane has no rules to type with and closes now. Put a working " + Quoted(kDefaultLanguageFile) +
                u" (it comes with kelvane) in the folder kelvane starts in, then start kelvane again.";
        return text;
    }
    // True only when the fallback is in use. With "my.txt" missing and a faultless code.txt, the
    // text is the paragraph about "my.txt", then this one, and the return below ends it.
    if (used != &attempts.front()) {
        text += u"kelvane types with " + Quoted(used->name) +
                u" instead. Pick another language file in the settings window (a click on the tray icon) and restart "
                u"kelvane.";
        if (used->findings.empty()) return text;
        text += kParagraph;
    }
    // Reached only when the file in use has findings, whether it is the chosen one or the
    // fallback: LoadStartupRules asks for no message when the chosen file is usable and has none.
    text += u"The language file " + Quoted(used->name) + u" has problems; kelvane types with the rules it could read." +
            kParagraph + FindingLines(used->findings) + u"\r\nCorrect the file (\"kvlab check " + used->name +
            u"\" lists every problem) and restart kelvane.";
    return text;
}

void LoadStartupSmileys() {
    std::vector<SmileyFileProblem> problems;
    try {
        problems = LoadSmileyTable();
    } catch (const std::exception& error) {
        // The built-in table is loaded before the message is shown, so the smileys are already in
        // place while the box is on the screen.
        LoadBuiltInSmileys();
        platform::ShowMessage(u"The smiley file " + Quoted(kSmileyFile) + u" cannot be read (" + Text(error.what()) +
                                  u"); kelvane uses its built-in smileys.",
                              kStartupCaption);
        return;
    }
    if (problems.empty()) return;
    // The problems are turned into UTF-8 lines like the findings of a language file, so that
    // FindingLines gives them the same limits on number and length.
    std::vector<std::string> lines;
    for (const auto& p : problems)
        lines.push_back("line " + std::to_string(p.line) + " \"" + Utf16ToUtf8(p.text) + "\": " + p.reason);
    platform::ShowMessage(u"These lines of " + Quoted(kSmileyFile) + u" are skipped:" + kParagraph +
                              FindingLines(lines) +
                              u"\r\nEach line holds a smiley, a comma and how many characters the smiley's keys leave "
                              u"in the text before it is recognized (0 to 255), for example \":D,3\". kelvane goes on "
                              u"with the other smileys.",
                          kStartupCaption);
}

}  // namespace

namespace {
// The user's files, the settings record first.
const char16_t* const kUserFiles[] = {kSettingsFileName, kOptionsFile, smart::kUserWordsFile};

bool HoldsFile(const std::u16string& folder, const std::u16string& name) {
    return platform::FileExists(platform::PathInFolder(folder, name));
}

// Copies the user's files that `from` holds and `to` does not yet; a file
// that cannot be copied stays where it is (its defaults are used).
void CopyUserFiles(const std::u16string& from, const std::u16string& to) {
    for (const char16_t* name : kUserFiles) {
        // A file already in `to` wins over the one in `from`, so nothing there is overwritten.
        if (!HoldsFile(from, name) || HoldsFile(to, name)) continue;
        try {
            platform::WriteFileBytes(platform::PathInFolder(to, name),
                                     platform::ReadFileBytes(platform::PathInFolder(from, name)));
        } catch (const std::exception&) {
            // Left behind: the program goes on with the defaults for it.
        }
    }
}
}  // namespace

FileFolders ChooseFileFolders() {
    FileFolders folders;
    folders.program = platform::CurrentFolder();
    // Either file in the current folder is enough to stay there, even when the program file lies
    // elsewhere.
    const bool ownFiles = HoldsFile(folders.program, kDefaultLanguageFile) || HoldsFile(folders.program, kSettingsFileName);
    const std::u16string programFolder = platform::ProgramFolder();
    // The folder is changed only when the first two conditions hold. If the change fails,
    // folders.program keeps the current folder, so it still names the place where bare names lead.
    if (!ownFiles && !programFolder.empty() && platform::SetCurrentFolder(programFolder)) folders.program = programFolder;

    // Bare names lead to the program's folder from here on.
    const std::u16string profile = platform::ProfileFolder();
    const bool writable = platform::FolderIsWritable(folders.program);
    // The settings file alone marks a profile as used; learned words lying there without it do not
    // count. It is looked for before any copying, which would create it.
    const bool usedBefore = !profile.empty() && HoldsFile(profile, kSettingsFileName);
    // MakeFolder stands last so that no folder is made for a user who does not need one. A
    // writable program folder and a profile without settings stay with the program folder; an
    // unwritable one moves to the profile. If the profile folder cannot be made, the program
    // folder is used even though it cannot be written.
    const bool inProfile = !profile.empty() && (!writable || usedBefore) && platform::MakeFolder(profile);
    if (inProfile) {
        // Only the first move copies: later, a file gone from the profile
        // ("Forget my words") must not come back from the folder.
        if (!usedBefore) CopyUserFiles(folders.program, profile);
        folders.user = profile;
        SetUserFilesFolder(profile);
    } else {
        folders.user = folders.program;
        SetUserFilesFolder(u"");
    }
    return folders;
}

std::u16string UserFilesLine(const FileFolders& folders) {
    return u"Your settings and learned words are kept in " + folders.user;
}

bool StartsWithWindows() { return !platform::ReadStartupEntry().empty(); }

bool SetStartWithWindows(bool on) {
    // The quotes keep a path with spaces in one piece: without them "C:\Program Files\..." would
    // be split at the space when the entry is run.
    const bool done = on ? platform::WriteStartupEntry(u"\"" + platform::ProgramFile() + u"\" " + kAutostartSwitch)
                         : platform::RemoveStartupEntry();
    if (!done)
        platform::ShowMessage(on ? u"kelvane cannot add itself to the programs that start with Windows: the system "
                                   u"refused to write the entry."
                                 : u"kelvane cannot remove itself from the programs that start with Windows: the "
                                   u"system refused to remove the entry.",
                              kStartupCaption);
    return done;
}

bool LoadStartupSettings() {
    TSettingsRec& settings = HookSession().options.record;
    // The defaults go into the session's record first, so if LoadSettings throws before it has
    // filled the record, the program still has values to run with.
    SetDefaultSettings(settings);
    bool firstRun = false;
    try {
        LoadSettings(settings, &firstRun);
    } catch (const std::exception& error) {
        platform::ShowMessage(u"The settings file \"settings.ini\" cannot be used (" + Text(error.what()) +
                                  u"). kelvane goes on with the settings it has; check that settings.ini and the "
                                  u"folder kelvane starts in can be written, or your choices will not be kept.",
                              kStartupCaption);
    }
    return firstRun;
}

void ShowFirstRunMessage() {
    platform::ShowMessage(FirstRunText(), u"Info");
}

bool LoadStartupRules() {
    std::vector<LanguageAttempt> attempts;
    attempts.reserve(2);
    const std::u16string chosen = SettingsLanguageFileName(HookSession().options.record);
    attempts.push_back(TryLanguageFile(chosen));
    // The fallback is tried only if it is another file; when the chosen one is code.txt itself, a
    // second try would give the same result.
    if (!attempts.back().usable && chosen != kDefaultLanguageFile)
        attempts.push_back(TryLanguageFile(kDefaultLanguageFile));

    // Only the last attempt can be the usable one, as a second is made just when the first has
    // failed. The pointer is taken after the last push_back, which could otherwise move the
    // elements away from under it.
    const LanguageAttempt* used = attempts.back().usable ? &attempts.back() : nullptr;
    if (used == nullptr) ClearRules();
    // A chosen file that loads without findings is the one case that shows nothing.
    if (used == nullptr || used != &attempts.front() || !used->findings.empty())
        platform::ShowMessage(LanguageMessage(attempts, used), kStartupCaption);
    if (used == nullptr) return false;

    LoadStartupSmileys();
    return true;
}

bool StartKeyboardHook() {
    InstallKeyboardHook();
    // Success is read from the global handle, where 0 means that the system gave no hook.
    // RemoveKeyboardHook is called even then, so that the installation is taken back before the
    // user is told.
    if (HookHandle != 0) return true;
    RemoveKeyboardHook();
    platform::ShowMessage(u"kelvane cannot watch the keyboard: the system refused its keyboard hook. kelvane closes "
                          u"now; start it again, and if this goes on, restart the computer.",
                          kStartupCaption);
    return false;
}

std::u16string PictureProblemsMessage(const std::vector<std::pair<std::u16string, std::u16string>>& problems) {
    std::u16string text;
    // Each problem continues the sentence begun here, as in "The picture file "si" is missing." An
    // empty list would still give the closing advice, so the caller should ask only when there is
    // a problem.
    for (const auto& [name, problem] : problems) text += u"The picture file " + Quoted(name) + u" " + problem + u".\r\n";
    return text + u"\r\nThe program's own icon stands in. Put the files si, en and mx (they come with kelvane) in the "
                  u"folder kelvane starts in and restart kelvane.";
}
