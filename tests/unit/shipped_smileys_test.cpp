// The shipped smileys.txt fits the shipped code.txt: every smiley typed in
// Sinhala mode comes out as typed, its erase count is exactly what its keys
// leave in the application before it is recognized, and the next letter
// starts a syllable of its own.
#include <filesystem>
#include <string>

#include "engine/LanguageFile.h"
#include "engine/Smileys.h"
#include "input/KeyboardHook.h"
#include "tests/unit/TestSupport.h"

namespace {

class ShippedSmileys : public testing_support::FreshDesktop {
protected:
    void SetUp() override {
        FreshDesktop::SetUp();
        std::filesystem::copy_file(KELVANE_SOURCE_DIR "/data/smileys.txt", "smileys.txt");
        TypeWithShippedRules();
        ASSERT_TRUE(LoadSmileyTable().empty());  // read again: no line reported
        ASSERT_FALSE(SmileyTable.empty());
    }
};

TEST_F(ShippedSmileys, EveryOneComesOutAsTypedAndErasesExactlyItsKeysOutput) {
    const std::vector<SmileyRule> table = SmileyTable;
    for (std::uint8_t engine : {1, 2}) {
        HookSession().options.record.OutputEngine = engine;
        for (const SmileyRule& smiley : table) {
            SCOPED_TRACE(::testing::Message() << "engine " << int(engine) << " smiley "
                                              << testing_support::CodePoints(smiley.Symbol));
            // What its keys leave before it is recognized: all of them but a
            // last key that is no letter, typed with no smileys known.
            SmileyTable.clear();
            sim::SetAppText(u"");
            const std::u16string& s = smiley.Symbol;
            const bool lastIsLetter = (s.back() | 0x20) >= u'a' && (s.back() | 0x20) <= u'z';
            sim::Type(lastIsLetter ? s : s.substr(0, s.size() - 1));
            sim::Type(u" ");
            EXPECT_EQ(sim::AppText().size() - 1, static_cast<std::size_t>(smiley.EraseCount));

            SmileyTable = table;
            sim::SetAppText(u"");
            sim::Type(u"mama " + s + u" gedhara");
            EXPECT_TEXT(sim::AppText(), u"\u0DB8\u0DB8 " + s + u" \u0D9C\u0DD9\u0DAF\u0DBB");
            // A letter right after it starts afresh: a smiley's last letter
            // is no part of the next syllable.
            sim::SetAppText(u"");
            sim::Type(s + u"a");
            EXPECT_TEXT(sim::AppText(), s + u"\u0D85");
        }
    }
}

}  // namespace
