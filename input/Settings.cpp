// The settings record and settings.ini, which holds the record's 27 bytes
// exactly as they lie in memory: no header, no version, no check value.
#include "input/Settings.h"

#include <algorithm>
#include <cstring>

#include "base/Errors.h"
#include "input/UserFiles.h"
#include "platform/platform.h"

const char16_t* const DocumentationAddress = u"README.html";

namespace {

const std::u16string kSettingsFile = kSettingsFileName;
constexpr std::size_t kRecordSize = sizeof(TSettingsRec);
constexpr std::size_t kNameCapacity = sizeof(TShortString20::Chars);

std::string RecordBytes(const TSettingsRec& settings) {
    return std::string(reinterpret_cast<const char*>(&settings), kRecordSize);
}

}  // namespace

std::u16string FirstRunText() {
    return std::u16string(
               u"Seems like you are running kelvane for the first time, use SCROLL LOCK key to "
               u"activate Sinhala mode.\r\n\r\n"
               u"If you are using a laptop that doesn't have a seperate SCROLL lock key refer to the "
               u"Documentation(at ") +
           DocumentationAddress + u" in kelvane's folder) on how to change language shifting key.";
}

void SetDefaultSettings(TSettingsRec& settings) {
    static constexpr char kDefaultLanguageFile[] = "code.txt";
    settings.StartInSinhala = 0;
    settings.HelperEnabled = 1;
    // Only the name's own bytes are written; the rest of the field stays.
    settings.LanguageFile.Length = sizeof kDefaultLanguageFile - 1;
    std::memcpy(settings.LanguageFile.Chars, kDefaultLanguageFile, sizeof kDefaultLanguageFile - 1);
    settings.OutputEngine = 1;
    settings.StartMinimized = 1;
    settings.ShifterKey = 144;  // Num Lock
    settings.SmartSwitch = 0;
}

bool IsSettingsRecord(const TSettingsRec& record) {
    const std::size_t length = record.LanguageFile.Length;
    if (length == 0 || length > kNameCapacity) return false;
    for (std::size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(record.LanguageFile.Chars[i]);
        if (c < 0x20 || std::strchr("<>:\"/\\|?*", c) != nullptr) return false;
    }
    return true;
}

void LoadSettings(TSettingsRec& settings, bool* firstRun) {
    if (!platform::FileExists(UserFilePath(kSettingsFile))) {
        if (firstRun != nullptr) {
            *firstRun = true;
        } else {
            platform::ShowMessage(FirstRunText(), u"Info");
        }
        platform::WriteFileBytes(UserFilePath(kSettingsFile), RecordBytes(settings));
        return;
    }

    std::string bytes;
    try {
        bytes = platform::ReadFileBytes(UserFilePath(kSettingsFile), kRecordSize);
    } catch (const EReadError&) {
        // Opened but unreadable: no record to take, like a file too short.
        bytes.clear();
    }
    std::memcpy(&settings, bytes.data(), std::min(bytes.size(), kRecordSize));
    const bool isRecord = IsSettingsRecord(settings);
    if (bytes.size() == kRecordSize && isRecord) return;

    // Too short: the bytes read stand in the leading fields, the others keep
    // their defaults. No record at all (a file edited as text, a name that no
    // file can have): the defaults. Either replaces the file.
    if (!isRecord) {
        settings = TSettingsRec{};
        SetDefaultSettings(settings);
    }
    platform::ShowMessage(u"The settings file doesn't match with the type structure, it will be replaced.",
                          u"Error");
    platform::DeleteFileAt(UserFilePath(kSettingsFile));
    platform::WriteFileBytes(UserFilePath(kSettingsFile), RecordBytes(settings));
}

void SaveSettings(const TSettingsRec& settings) {
    platform::WriteFileBytes(UserFilePath(kSettingsFile), RecordBytes(settings));
}

std::u16string SettingsLanguageFileName(const TSettingsRec& settings) {
    // A damaged file may hold a length above the field's capacity.
    const std::size_t length = std::min<std::size_t>(settings.LanguageFile.Length, kNameCapacity);
    return platform::AnsiToText(std::string(settings.LanguageFile.Chars, length));
}
