// The settings record and settings.ini: defaults, first run, short and long
// files, failed writes, and the language file name from a damaged record.
#include <cstring>
#include <string>

#include "base/Errors.h"
#include "tests/unit/TestSupport.h"

namespace {

using testing_support::FreshDesktop;

const std::string kFileName = "settings.ini";

// The record a first run writes: 00 01 08 "code.txt", twelve 00, 01 01 90 00.
const std::string kDefaultRecord =
    std::string("\x00\x01\x08", 3) + "code.txt" + std::string(12, '\0') + std::string("\x01\x01\x90\x00", 4);

const std::u16string kReplacedText =
    u"The settings file doesn't match with the type structure, it will be replaced.";

std::string RecordBytes() {
    const TSettingsRec& record = HookSession().options.record;
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// A record the program could have written, with no field at its default:
// Sinhala at start, no helper, "CODE.TXT", Clipboard, not minimized,
// shifter key 123, smart switch on.
const std::string kOtherRecord = std::string("\x01\x00\x08", 3) + "CODE.TXT" + std::string(12, '\0') +
                                 std::string("\x02\x00\x7B\x01", 4);

// 0x40, 0x41, ...: bytes that no default has.
std::string Pattern(std::size_t size) {
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i) bytes.push_back(static_cast<char>(0x40 + i));
    return bytes;
}

class SettingsFile : public FreshDesktop {};

TEST_F(SettingsFile, DefaultsAreTheFirstRunRecord) {
    ASSERT_EQ(kDefaultRecord.size(), 27u);
    EXPECT_EQ(RecordBytes(), kDefaultRecord);
}

TEST_F(SettingsFile, DefaultsLeaveTheRestOfALongerNameAlone) {
    HookSession().options.record.LanguageFile.Length = 20;
    std::memcpy(HookSession().options.record.LanguageFile.Chars, "code-old-version.txt", 20);
    HookSession().options.record.SmartSwitch = 1;
    SetDefaultSettings(HookSession().options.record);
    EXPECT_EQ(RecordBytes(), std::string("\x00\x01\x08", 3) + "code.txt-version.txt" +
                                 std::string("\x01\x01\x90\x00", 4));
}

TEST_F(SettingsFile, FirstRunShowsTheInfoMessageAndWritesTheDefaults) {
    LoadSettings(HookSession().options.record);

    ASSERT_EQ(sim::Messages().size(), 1u);
    EXPECT_EQ(sim::Messages()[0].caption, u"Info");
    EXPECT_EQ(sim::Messages()[0].text,
              u"Seems like you are running kelvane for the first time, use SCROLL LOCK key to activate "
              u"Sinhala mode.\r\n\r\nIf you are using a laptop that doesn't have a seperate SCROLL lock key "
              u"refer to the Documentation(at " +
                  std::u16string(DocumentationAddress) +
                  u" in kelvane's folder) on how to change language shifting key.");
    // The address is a file that comes with the program, not a web page.
    EXPECT_EQ(std::u16string(DocumentationAddress), u"README.html");
    EXPECT_EQ(ReadFile(kFileName), kDefaultRecord);
    EXPECT_EQ(RecordBytes(), kDefaultRecord);
}

TEST_F(SettingsFile, ShortFileIsReplacedByItsBytesOverTheDefaults) {
    for (std::size_t size : {0u, 1u, 10u, 26u}) {
        SCOPED_TRACE(::testing::Message() << size << "-byte file");
        sim::Reset();
        HookSession().options.record = TSettingsRec{};
        SetDefaultSettings(HookSession().options.record);
        WriteFile(kFileName, kOtherRecord.substr(0, size));

        LoadSettings(HookSession().options.record);

        const std::string expected = kOtherRecord.substr(0, size) + kDefaultRecord.substr(size);
        EXPECT_EQ(RecordBytes(), expected);
        EXPECT_EQ(ReadFile(kFileName), expected);
        ASSERT_EQ(sim::Messages().size(), 1u);
        EXPECT_EQ(sim::Messages()[0].text, kReplacedText);
        EXPECT_EQ(sim::Messages()[0].caption, u"Error");
    }
}

TEST_F(SettingsFile, FullOrLongerFileIsTakenSilentlyAndCutAtTheNextSave) {
    for (std::size_t size : {27u, 28u, 40u}) {
        SCOPED_TRACE(::testing::Message() << size << "-byte file");
        WriteFile(kFileName, kOtherRecord + Pattern(size - 27));

        LoadSettings(HookSession().options.record);

        EXPECT_EQ(RecordBytes(), kOtherRecord);
        EXPECT_TRUE(sim::Messages().empty());
        EXPECT_EQ(ReadFile(kFileName).size(), size);  // not written on loading

        HookSession().options.record.SmartSwitch = 0;
        SaveSettings(HookSession().options.record);
        EXPECT_EQ(ReadFile(kFileName), kOtherRecord.substr(0, 26) + '\0');
    }
}

TEST_F(SettingsFile, ADirectoryNamedLikeTheFileIsNoSettingsFile) {
    std::filesystem::create_directory(kFileName);
    EXPECT_THROW(LoadSettings(HookSession().options.record), EInOutError);  // first run, and the file cannot be created
    ASSERT_EQ(sim::Messages().size(), 1u);
    EXPECT_EQ(sim::Messages()[0].caption, u"Info");
    EXPECT_EQ(RecordBytes(), kDefaultRecord);
}

TEST_F(SettingsFile, FailedWritesGoToTheCallerAndLeaveTheRecordAlone) {
    sim::SetFileWritesFail(true);

    // First run.
    EXPECT_THROW(LoadSettings(HookSession().options.record), EInOutError);
    EXPECT_EQ(RecordBytes(), kDefaultRecord);
    EXPECT_FALSE(Exists(kFileName));
    ASSERT_EQ(sim::Messages().size(), 1u);
    EXPECT_EQ(sim::Messages()[0].caption, u"Info");

    // Shut-down, over an existing file.
    WriteFile(kFileName, Pattern(27));
    HookSession().options.record.HelperEnabled = 0;
    EXPECT_THROW(SaveSettings(HookSession().options.record), EInOutError);
    EXPECT_EQ(HookSession().options.record.HelperEnabled, 0);
    EXPECT_EQ(ReadFile(kFileName), Pattern(27));

    // Replacing a short file: the message comes first, the read bytes stay.
    WriteFile(kFileName, kOtherRecord.substr(0, 5));
    SetDefaultSettings(HookSession().options.record);
    EXPECT_THROW(LoadSettings(HookSession().options.record), EInOutError);
    EXPECT_EQ(RecordBytes(), kOtherRecord.substr(0, 5) + kDefaultRecord.substr(5));
    ASSERT_EQ(sim::Messages().size(), 2u);
    EXPECT_EQ(sim::Messages()[1].caption, u"Error");
}

TEST_F(SettingsFile, LanguageFileNameReadsNoMoreThanTheField) {
    const struct {
        std::uint8_t length;
        const char* chars;  // 20 bytes
        std::u16string name;
    } cases[] = {
        {8, "code.txt............", u"code.txt"},
        {0, "code.txt............", u""},
        {12, "code-\xE9t\xE9.txt........", u"code-\u00E9t\u00E9.txt"},
        {20, "code-long-name-1.txt", u"code-long-name-1.txt"},
        {21, "code-long-name-1.txt", u"code-long-name-1.txt"},
        {255, "code-long-name-1.txt", u"code-long-name-1.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "length " << int(c.length));
        HookSession().options.record.LanguageFile.Length = c.length;
        std::memcpy(HookSession().options.record.LanguageFile.Chars, c.chars, 20);
        HookSession().options.record.OutputEngine = 'X';  // the byte after the field must never show
        EXPECT_TEXT(SettingsLanguageFileName(HookSession().options.record), c.name);
    }
}

// Bytes that no run of the program wrote: the "doesn't match" message, and
// the whole record takes its defaults (not the file's leading bytes, whose
// name would stop start-up with an invalid file name), written back at once.
TEST_F(SettingsFile, FileThatIsNoRecordGivesTheMessageAndTheDefaults) {
    const auto withName = [](std::uint8_t length, const std::string& chars) {
        std::string record = kOtherRecord;
        record[2] = static_cast<char>(length);
        record.replace(3, 20, (chars + std::string(20, '\0')).substr(0, 20));
        return record;
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"edited as text", "[kelvane]\r\nStartInSinhala=1\r\nHelper=1\r\nLanguageFile=code.txt\r\n"},
        {"short text", "Sinhala=1\r\n"},
        {"length above the field", withName(255, "codeA.txt-and-a-tail")},
        {"length 21", withName(21, "codeA.txt-and-a-tail")},
        {"no name", withName(0, "")},
        {"control character", withName(9, "code\r.txt")},
        {"slash", withName(9, "code/.txt")},
        {"zero byte", withName(9, std::string("code\0.txt", 9))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim::Reset();
        std::memset(&HookSession().options.record, 0xA5, sizeof HookSession().options.record);
        SetDefaultSettings(HookSession().options.record);
        WriteFile(kFileName, c.bytes);

        LoadSettings(HookSession().options.record);

        EXPECT_EQ(RecordBytes(), kDefaultRecord);
        EXPECT_EQ(ReadFile(kFileName), kDefaultRecord);
        ASSERT_EQ(sim::Messages().size(), 1u);
        EXPECT_EQ(sim::Messages()[0].text, kReplacedText);
        EXPECT_EQ(sim::Messages()[0].caption, u"Error");
    }
    // Names the program can store pass, ANSI letters included.
    for (const std::string& name : {std::string("code.txt"), std::string("code-\xE9t\xE9.txt"),
                                    std::string("code-0123456789-.txt")}) {
        SCOPED_TRACE(name);
        sim::Reset();
        WriteFile(kFileName, withName(static_cast<std::uint8_t>(name.size()), name));
        LoadSettings(HookSession().options.record);
        EXPECT_TRUE(sim::Messages().empty());
        EXPECT_EQ(HookSession().options.record.LanguageFile.Length, name.size());
    }
}

// A read that fails once the file is open is the "doesn't match" case too,
// not a stop of start-up.
TEST_F(SettingsFile, ReadErrorAfterOpeningIsTheDoesNotMatchCase) {
    WriteFile(kFileName, kOtherRecord);
    sim::SetUnreadableFile(u"settings.ini");
    LoadSettings(HookSession().options.record);
    ASSERT_EQ(sim::Messages().size(), 1u);
    EXPECT_EQ(sim::Messages()[0].text, kReplacedText);
    EXPECT_EQ(RecordBytes(), kDefaultRecord);
    EXPECT_EQ(ReadFile(kFileName), kDefaultRecord);
}

}  // namespace

namespace {

// A save that dies halfway (the disk fills up after 10 bytes) leaves the
// settings of the last good save, and no stray temporary file.
TEST_F(SettingsFile, AnInterruptedSaveKeepsTheOldFile) {
    WriteFile(kFileName, kOtherRecord);
    LoadSettings(HookSession().options.record);
    HookSession().options.record.SmartSwitch = 0;
    sim::SetDiskSpace(10);
    EXPECT_THROW(SaveSettings(HookSession().options.record), EInOutError);
    EXPECT_EQ(ReadFile(kFileName), kOtherRecord);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) ++files;
    EXPECT_EQ(files, 1u);

    sim::SetDiskSpace(SIZE_MAX);
    SaveSettings(HookSession().options.record);
    EXPECT_EQ(ReadFile(kFileName), RecordBytes());
}

}  // namespace
