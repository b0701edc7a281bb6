#include "tests/unit/TestSupport.h"

#include "input/SmartTyping.h"

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "app/portable/Shell.h"
#include "engine/LanguageFile.h"
#include "engine/Smileys.h"
#include "input/KeyboardHook.h"
#include "input/Output.h"
#include "input/UserFiles.h"

namespace testing_support {

void FreshDesktop::SetUp() {
    sim::Reset();
    ResetGlobalState();
    smart::Reset(HookSession());
    ResetOutputEngines();
    // Cleared first because SetDefaultSettings leaves some record bytes alone, which would
    // otherwise carry over from the previous test.
    HookSession().options = TypingOptions{};
    SetDefaultSettings(HookSession().options.record);
    SetUserFilesFolder(u"");
    SetHookReports(&WindowWork());  // the hook's reports change the simulated windows at once
    // Taken before the move below; TearDown returns here.
    previousDir_ = std::filesystem::current_path();
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() /
           ("kelvane-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
}

void FreshDesktop::TearDown() {
    // Leave the directory first: some systems refuse to remove a current directory.
    std::filesystem::current_path(previousDir_);
    // With an error code, a failed removal does not throw.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void FreshDesktop::WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string FreshDesktop::ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool FreshDesktop::Exists(const std::string& name) { return std::filesystem::exists(name); }

void FreshDesktop::TypeWithShippedRules() { TypeWithRules(ReadFile(KELVANE_SOURCE_DIR "/data/code.txt")); }

void FreshDesktop::InstallHookWithRules(const std::string& codeTxt) {
    WriteFile("code.txt", codeTxt);
    LoadLanguageFile(u"code.txt");
    LoadSmileyTable();
    InstallKeyboardHook();
}

void FreshDesktop::TypeWithRules(const std::string& codeTxt) {
    InstallHookWithRules(codeTxt);
    sim::Press(sim::kScanScrollLock);
    sim::Release(sim::kScanScrollLock);
    // A failure here ends only this helper; the calling test runs on.
    ASSERT_TRUE(HookSession().sinhalaMode);
}

std::string ReadPath(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void Key(std::uint32_t scan) {
    sim::Press(scan);
    sim::Release(scan);
}

void UsersShiftInsert() {
    constexpr std::uint32_t kScanInsert = 0x52;
    sim::Press(sim::kScanLeftShift);
    Key(kScanInsert);
    sim::Release(sim::kScanLeftShift);
}

void CtrlKey(char16_t digit) {
    sim::Press(sim::kScanCtrl);
    Key(sim::ScanCodeFor(digit));
    sim::Release(sim::kScanCtrl);
}

std::string CodePoints(const std::u16string& text) {
    std::string out;
    char buf[16];
    // Works by UTF-16 unit, so U+1F600 prints as U+D83D U+DE00.
    for (char16_t u : text) {
        std::snprintf(buf, sizeof buf, "%sU+%04X", out.empty() ? "" : " ", static_cast<unsigned>(u));
        out += buf;
    }
    return out;
}

std::u16string Units(std::initializer_list<char16_t> units) { return std::u16string(units); }

}  // namespace testing_support
