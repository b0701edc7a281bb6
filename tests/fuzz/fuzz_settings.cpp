// settings.ini of any size and content: defaults, load, save. Afterwards the
// file holds exactly the 27-byte record, the record holds the file's leading
// bytes over the defaults (or the defaults, for bytes that are no record),
// and the language file's name never comes from beyond its 20-byte field.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "input/Settings.h"
#include "input/TypingState.h"
#include "app/portable/Shell.h"
#include "platform/platform.h"
#include "platform/sim/SimPlatform.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr std::size_t kRecord = sizeof(TSettingsRec);

std::string RecordBytes() { return std::string(reinterpret_cast<const char*>(&HookSession().options.record), kRecord); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FreshState();
    // The record at process start is all zero; start from a dirty one instead,
    // so that bytes SetDefaultSettings leaves alone show up if they are used.
    std::memset(&HookSession().options.record, 0xA5, kRecord);
    SetDefaultSettings(HookSession().options.record);
    const std::string defaults = RecordBytes();
    fuzzing::WriteFile("settings.ini", data, size);

    LoadSettings(HookSession().options.record);

    // The record: the file's first 27 bytes, or its bytes over the defaults;
    // bytes that are no record give the defaults of a clean record.
    std::string expected = defaults;
    std::memcpy(expected.data(), data, std::min(size, kRecord));
    TSettingsRec candidate;
    std::memcpy(&candidate, expected.data(), kRecord);
    const bool isRecord = IsSettingsRecord(candidate);
    if (!isRecord) {
        const TSettingsRec loaded = HookSession().options.record;
        HookSession().options.record = TSettingsRec{};
        SetDefaultSettings(HookSession().options.record);
        expected = RecordBytes();
        HookSession().options.record = loaded;
    }
    FUZZ_CHECK(RecordBytes() == expected);
    const auto& boxes = sim::Messages();
    if (size >= kRecord && isRecord) {
        FUZZ_CHECK(boxes.empty());
    } else {
        FUZZ_CHECK(!boxes.empty() && boxes[0].caption == u"Error");
        FUZZ_CHECK(fuzzing::ReadFile("settings.ini") == expected, "the file is replaced at once");
    }

    // The name: at most the field's 20 bytes, exactly the counted ones.
    const std::u16string name = SettingsLanguageFileName(HookSession().options.record);
    const std::size_t counted = std::min<std::size_t>(HookSession().options.record.LanguageFile.Length, 20);
    FUZZ_CHECK(name.size() == counted, std::to_string(name.size()));
    FUZZ_CHECK(name == platform::AnsiToText(std::string(HookSession().options.record.LanguageFile.Chars, counted)));

    // What the main window does with the record must not disturb the file's size.
    if (size > 0 && (data[0] & 1)) options::ControlStatesFromSettings();

    SaveSettings(HookSession().options.record);
    const std::string saved = fuzzing::ReadFile("settings.ini");
    FUZZ_CHECK(saved.size() == kRecord, std::to_string(saved.size()) + " bytes");
    FUZZ_CHECK(saved == RecordBytes());

    // Saving twice changes nothing.
    SaveSettings(HookSession().options.record);
    FUZZ_CHECK(fuzzing::ReadFile("settings.ini") == saved);
    return 0;
}
