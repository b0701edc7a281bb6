// Start-up never runs half-started: each failing step says what is wrong and
// what to do, once, and start-up goes on with what is usable, or tells the
// program to end when no rules (or no hook) are left.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/portable/Startup.h"
#include "engine/LanguageFile.h"
#include "engine/Smileys.h"
#include "input/KeyboardHook.h"
#include "input/Settings.h"
#include "input/UserFiles.h"
#include "tests/unit/TestSupport.h"

namespace {

using testing_support::FreshDesktop;
using testing_support::kWorkedExample;

const std::string kDefaultRecord =
    std::string("\x00\x01\x08", 3) + "code.txt" + std::string(12, '\0') + std::string("\x01\x01\x90\x00", 4);
// The same record naming "code-si.txt".
const std::string kOtherFileRecord =
    std::string("\x00\x01\x0B", 3) + "code-si.txt" + std::string(9, '\0') + std::string("\x01\x01\x90\x00", 4);

const std::u16string kNoRulesEnd =
    u"kelvane has no rules to type with and closes now. Put a working \"code.txt\" (it comes with kelvane) in the "
    u"folder kelvane starts in, then start kelvane again.";

// Bytes no editor would save as a language file (a zero, controls, no comma
// lines that form rules).
std::string RandomBytes() {
    std::string bytes;
    unsigned state = 12345;
    for (int i = 0; i < 600; ++i) {
        state = state * 1103515245u + 12345u;
        bytes.push_back(static_cast<char>((state >> 16) & 0xFF));
    }
    return bytes;
}

class Startup : public FreshDesktop {
protected:
    // Settings, then rules and smileys, as the program starts.
    bool Start() {
        const bool firstRun = LoadStartupSettings();
        const bool goesOn = LoadStartupRules();
        if (goesOn && firstRun) ShowFirstRunMessage();  // once the hook would be in place
        return goesOn;
    }
    static std::vector<std::u16string> Texts() {
        std::vector<std::u16string> texts;
        for (const auto& m : sim::Messages()) texts.push_back(m.text);
        return texts;
    }
};

// The start-up triggers one by one: the message (caption and text) and
// whether the program goes on.
TEST_F(Startup, EachTriggerIsReportedOnceAndTheProgramGoesOnOrEnds) {
    const struct Case {
        const char* what;
        std::string settings, code, smileys;  // file contents; "-" for no file
        bool goesOn;
        std::vector<std::u16string> captions;
        std::vector<std::u16string> texts;  // whole texts; empty: only the captions are checked
    } cases[] = {
        {"clean start", kDefaultRecord, kWorkedExample, "-", true, {}, {}},
        {"missing code.txt", kDefaultRecord, "-", "-", false, {u"kelvane"},
         {u"The language file \"code.txt\" is missing.\r\n\r\n" + kNoRulesEnd}},
        {"UTF-8 byte-order mark", kDefaultRecord, "\xEF\xBB\xBF" + kWorkedExample, "-", true, {}, {}},
        {"bad smiley line", kDefaultRecord, kWorkedExample, ":-),2\n:),smile\n:D,3\n", true, {u"kelvane"},
         {u"These lines of \"smileys.txt\" are skipped:\r\n\r\nline 2 \":),smile\": \"smile\" is not a valid "
          u"integer value\r\n\r\nEach line holds a smiley, a comma and how many characters the smiley's keys leave "
          u"in the text before it is recognized (0 to 255), for example \":D,3\". kelvane goes on with the other "
          u"smileys."}},
        {"settings.ini edited as text", "[kelvane]\r\nStartInSinhala=1\r\nHelper=1\r\n", kWorkedExample, "-", true,
         {u"Error"}, {u"The settings file doesn't match with the type structure, it will be replaced."}},
        {"chosen file missing, code.txt there", kOtherFileRecord, kWorkedExample, "-", true, {u"kelvane"},
         {u"The language file \"code-si.txt\" is missing.\r\n\r\nkelvane types with \"code.txt\" instead. Pick "
          u"another language file in the settings window (a click on the tray icon) and restart kelvane."}},
        {"empty code.txt", kDefaultRecord, "", "-", false, {u"kelvane"}, {}},
        {"random bytes", kDefaultRecord, RandomBytes(), "-", false, {u"kelvane"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::Reset();
        ResetGlobalState();
        HookSession().options.record = TSettingsRec{};
        for (const char* name : {"settings.ini", "code.txt", "code-si.txt", "smileys.txt"})
            std::filesystem::remove(name);
        if (c.settings != "-") WriteFile("settings.ini", c.settings);
        if (c.code != "-") WriteFile("code.txt", c.code);
        if (c.smileys != "-") WriteFile("smileys.txt", c.smileys);

        EXPECT_EQ(Start(), c.goesOn);

        std::vector<std::u16string> captions;
        for (const auto& m : sim::Messages()) captions.push_back(m.caption);
        EXPECT_EQ(captions, c.captions);
        if (!c.texts.empty()) {
            EXPECT_EQ(Texts(), c.texts);
        }
        for (const auto& text : Texts()) EXPECT_EQ(text.find(u'\0'), std::u16string::npos);
        if (c.goesOn) {
            // Typing works with what loaded: the worked example's rules, the
            // consonants completed by the virama of the "ex" line.
            EXPECT_TEXT(ExtraSuffix, u"\u0DCA");
            EXPECT_EQ(RuleTable.size(), 9u);
        } else {
            EXPECT_TRUE(RuleTable.empty());
            EXPECT_NE(Texts().back().find(kNoRulesEnd), std::u16string::npos);
        }
    }
}

TEST_F(Startup, ALanguageFileWithProblemsIsReportedOnceAndTypedWith) {
    WriteFile("settings.ini", kDefaultRecord);
    // Eight lines after the fourth separator, two values that do not decode
    // and a consonant key no typing reaches (with its three combinations):
    // more findings than a box lists.
    std::string code = kWorkedExample + "<end>,<end>\n";
    for (int i = 0; i < 8; ++i) code += "z,1\n";
    code.insert(code.find("k,3482"), "g,3484 x\nq,3458 y\n1a,3461\n");
    WriteFile("code.txt", code);

    ASSERT_TRUE(Start());
    ASSERT_EQ(sim::Messages().size(), 1u);
    EXPECT_EQ(sim::Messages()[0].caption, u"kelvane");
    EXPECT_EQ(sim::Messages()[0].text,
              u"The language file \"code.txt\" has problems; kelvane types with the rules it could read.\r\n\r\n"
              u"line 17: after the fourth separator, ignored\r\n"
              u"line 18: after the fourth separator, ignored\r\n"
              u"line 19: after the fourth separator, ignored\r\n"
              u"line 20: after the fourth separator, ignored\r\n"
              u"line 21: after the fourth separator, ignored\r\n"
              u"line 22: after the fourth separator, ignored\r\n"
              u"line 23: after the fourth separator, ignored\r\n"
              u"line 24: after the fourth separator, ignored\r\n"
              u"... and 6 more.\r\n"
              u"\r\nCorrect the file (\"kvlab check code.txt\" lists every problem) and restart kelvane.");
    EXPECT_FALSE(RuleTable.empty());
}

TEST_F(Startup, UnreadableFilesFallBackLikeMissingOnes) {
    WriteFile("settings.ini", kDefaultRecord);
    WriteFile("code.txt", kWorkedExample);
    WriteFile("smileys.txt", ":P,3\n");
    LoadStartupSettings();
    sim::SetUnreadableFile(u"smileys.txt");
    ASSERT_TRUE(LoadStartupRules());
    ASSERT_EQ(sim::Messages().size(), 1u);
    EXPECT_EQ(sim::Messages()[0].text,
              u"The smiley file \"smileys.txt\" cannot be read (Cannot read file \"smileys.txt\"); kelvane uses its "
              u"built-in smileys.");
    EXPECT_EQ(SmileyTable.size(), 9u);
    EXPECT_EQ(MaxSmileyLength, 5);

    // An unreadable language file: the same as a missing one.
    sim::Reset();
    sim::SetUnreadableFile(u"code.txt");
    EXPECT_FALSE(LoadStartupRules());
    ASSERT_EQ(sim::Messages().size(), 1u);
    EXPECT_EQ(sim::Messages()[0].text, u"The language file \"code.txt\" cannot be read (Cannot read file "
                                       u"\"code.txt\").\r\n\r\n" + kNoRulesEnd);
}

TEST_F(Startup, SettingsThatCannotBeWrittenAreReportedAndStartUpGoesOn) {
    WriteFile("code.txt", kWorkedExample);
    sim::SetFileWritesFail(true);
    EXPECT_TRUE(Start());  // a first run: the defaults cannot be written
    ASSERT_EQ(sim::Messages().size(), 2u);
    EXPECT_EQ(sim::Messages()[0].caption, u"kelvane");
    EXPECT_EQ(sim::Messages()[0].text.rfind(u"The settings file \"settings.ini\" cannot be used (Cannot create file", 0),
              0u);
    EXPECT_EQ(sim::Messages()[1].caption, u"Info");  // the first run's, once typing works
    EXPECT_EQ(SettingsLanguageFileName(HookSession().options.record), u"code.txt");
}

TEST_F(Startup, ARefusedHookIsReportedAndEndsTheProgram) {
    sim::SetHookRefused(true);
    EXPECT_FALSE(StartKeyboardHook());
    EXPECT_EQ(sim::InstalledHook(), nullptr);
    ASSERT_EQ(sim::Messages().size(), 1u);
    EXPECT_EQ(sim::Messages()[0].caption, u"kelvane");

    sim::SetHookRefused(false);
    EXPECT_TRUE(StartKeyboardHook());
    EXPECT_NE(sim::InstalledHook(), nullptr);
    EXPECT_EQ(sim::Messages().size(), 1u);
}

// Where the files are. The program's files come from the program's folder
// unless the folder it is started in holds its own; the user's files stay
// beside them, or go to the profile when that folder cannot be written (and
// stay there from then on); nothing the user chose is left behind.
TEST_F(Startup, TheProgramsFilesAreFoundFromAnyFolderAndTheUsersFilesKeptWhereTheyCanBeWritten) {
    namespace fs = std::filesystem;
    const struct Case {
        const char* what;
        bool startedInOwnFolder;  // the current folder holds its own code.txt
        bool programFolderReadOnly;
        bool profileHoldsSettings;
        const char* program;  // where the program's files are read: "start", "program"
        const char* user;     // and the user's kept: "start", "program", "profile"
    } cases[] = {
        {"started elsewhere", false, false, false, "program", "program"},
        {"started in a folder with its own code.txt", true, false, false, "start", "start"},
        {"a read-only program folder", false, true, false, "program", "profile"},
        {"the profile used before", false, false, true, "program", "profile"},
    };
    const fs::path base = fs::current_path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::Reset();
        SetUserFilesFolder(u"");
        fs::current_path(base);
        const fs::path root = base / c.what;
        const fs::path start = root / "start", program = root / "program", profile = root / "profile";
        for (const auto& folder : {start, program}) fs::create_directories(folder);
        const auto write = [](const fs::path& file, const std::string& bytes) {
            std::ofstream(file, std::ios::binary) << bytes;
        };
        write(program / "code.txt", kWorkedExample);
        write(program / "settings.ini", kDefaultRecord);
        write(program / "userwords.txt", "\xE0\xB6\x9A\xE0\xB7\x8F\t3\tkaa\n");
        if (c.startedInOwnFolder) write(start / "code.txt", kWorkedExample);
        if (c.profileHoldsSettings) {
            fs::create_directories(profile);
            write(profile / "settings.ini", kDefaultRecord);
        }
        if (c.programFolderReadOnly) sim::SetReadOnlyFolder(program.string());
        sim::SetProgramFolder(program.string());
        sim::SetProfileFolder(profile.string());
        fs::current_path(start);

        const FileFolders folders = ChooseFileFolders();
        const auto named = [&](const char* which) { return (root / which).u16string(); };
        EXPECT_EQ(folders.program, named(c.program));
        EXPECT_EQ(folders.user, named(c.user));
        EXPECT_TRUE(fs::equivalent(fs::current_path(), root / c.program));

        // Start-up reads and writes there, with no message but a first
        // run's, and the learned words came along.
        EXPECT_TRUE(Start());
        SaveSettings(HookSession().options.record);
        if (c.startedInOwnFolder) {
            ASSERT_EQ(sim::Messages().size(), 1u);
            EXPECT_EQ(sim::Messages()[0].caption, u"Info");
        } else {
            EXPECT_TRUE(sim::Messages().empty());
            EXPECT_FALSE(fs::exists(start / "settings.ini"));
        }
        EXPECT_TRUE(fs::exists(root / c.user / "settings.ini"));
        if (std::string(c.user) == "profile") {
            // Copied on the first move only: a profile used before keeps
            // what it holds (words forgotten there stay forgotten).
            EXPECT_EQ(fs::exists(profile / "userwords.txt"), !c.profileHoldsSettings);
        }
        EXPECT_EQ(UserFilesLine(folders), u"Your settings and learned words are kept in " + named(c.user));
    }
    fs::current_path(base);
}

TEST_F(Startup, StartWithWindowsWritesAndRemovesTheLoginEntry) {
    sim::SetProgramFolder((std::filesystem::current_path() / "kelvane folder").string());
    EXPECT_FALSE(StartsWithWindows());
    EXPECT_TRUE(SetStartWithWindows(true));
    EXPECT_TRUE(StartsWithWindows());
    std::u16string command(1, u'"');
    command += (std::filesystem::current_path() / "kelvane folder" / "kelvane.exe").u16string();
    command += u"\" /autostart";
    EXPECT_EQ(sim::StartupEntry(), command);
    EXPECT_TRUE(SetStartWithWindows(false));
    EXPECT_FALSE(StartsWithWindows());
    EXPECT_TRUE(sim::StartupEntry().empty());
    // What the system holds is shown, whoever wrote it.
    sim::SetStartupEntry(u"\"C:\\Tools\\kelvane.exe\" /autostart");
    EXPECT_TRUE(StartsWithWindows());
    EXPECT_TRUE(sim::Messages().empty());
}

}  // namespace
