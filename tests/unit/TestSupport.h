// Shared fixture: every test starts on a fresh simulated desktop, with fresh
// process-wide state and default settings, in an empty temporary directory
// that serves as the program's current directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "input/Settings.h"
#include "engine/Global.h"
#include "input/TypingState.h"
#include "platform/sim/SimPlatform.h"

namespace testing_support {

class FreshDesktop : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes `bytes` to `name` in the current (temporary) directory.
    static void WriteFile(const std::string& name, const std::string& bytes);
    static std::string ReadFile(const std::string& name);
    static bool Exists(const std::string& name);
    // `codeTxt` as code.txt (and the smileys of smileys.txt, if the test
    // wrote one, else the built-in ones) loaded as the program loads them,
    // and the hook installed; English mode still.
    static void InstallHookWithRules(const std::string& codeTxt);
    // The same, then Sinhala mode switched on with Scroll Lock.
    static void TypeWithRules(const std::string& codeTxt);
    // The same with the shipped data/code.txt.
    static void TypeWithShippedRules();

    std::filesystem::path dir_;
    std::filesystem::path previousDir_;
};

// The twelve-line example language: vowel signs a (none), aa, i; vowels a
// and aa; consonants k and r with the virama as suffix; no 'r' + 'i'.
inline const std::string kWorkedExample =
    "ex,3530\r\n"
    "a,\r\n"
    "aa,3535\r\n"
    "i,3538\r\n"
    "<end>,<end>\r\n"
    "a,3461\r\n"
    "aa,3462\r\n"
    "<end>,<end>\r\n"
    "k,3482\r\n"
    "r,3515\r\n"
    "<end>,<end>\r\n"
    "r,i\r\n";

// The text as its code points, "U+0D9A U+0DCA", for readable failures.
std::string CodePoints(const std::u16string& text);

// Builds UTF-16 text from code points.
std::u16string Units(std::initializer_list<char16_t> units);

// A file's bytes by its path (empty when it cannot be read): the shipped
// data and the built lexicon.
std::string ReadPath(const std::string& path);

// A key pressed and released on the simulated keyboard; Ctrl and the key
// that types `digit`.
void Key(std::uint32_t scan);
void CtrlKey(char16_t digit);
// The user's own paste, by Shift+Insert: our output waits behind it until
// the application has read the clipboard.
void UsersShiftInsert();

}  // namespace testing_support

#define EXPECT_TEXT(actual, expected) \
    EXPECT_EQ(::testing_support::CodePoints(actual), ::testing_support::CodePoints(expected))
