// The user-word store: what a file may hold, the bounds, and the file itself.
#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/Utf8.h"
#include "input/UserWords.h"
#include "tests/unit/TestSupport.h"

namespace {

using testing_support::FreshDesktop;
using Entries = std::vector<std::pair<std::u16string, std::uint32_t>>;

const std::string kAmma = "\xE0\xB6\x85\xE0\xB6\xB8\xE0\xB7\x8A\xE0\xB6\xB8\xE0\xB7\x8F";  // අම්මා
const std::u16string kAmma16 = u"\u0D85\u0DB8\u0DCA\u0DB8\u0DCF";
const std::string kGedara = "\xE0\xB6\x9C\xE0\xB7\x99\xE0\xB6\xAF\xE0\xB6\xBB";  // ගෙදර
const std::u16string kGedara16 = u"\u0D9C\u0DD9\u0DAF\u0DBB";

TEST(UserWords, BadLinesAreSkippedAndTheRestKept) {
    struct Case {
        std::string file;
        Entries kept;
    };
    const Case cases[] = {
        {kAmma + "\t3\n" + kGedara + "\t1\n", {{kAmma16, 3}, {kGedara16, 1}}},
        {"\xEF\xBB\xBF" + kAmma + "\t2\r\n", {{kAmma16, 2}}},             // mark and CR LF
        {kAmma + "\t2\n" + kAmma + "\t5", {{kAmma16, 7}}},                 // twice: adds up; no last LF
        {kAmma + "\t99999999999999\n", {{kAmma16, smart::kMaxUserWordCount}}},
        {kAmma + "\n", {}},                        // no count
        {kAmma + "\t0\n", {}},                     // count 0
        {kAmma + "\t-1\n" + kAmma + "\t1x\n" + kAmma + "\t 1\n", {}},
        {"phone\t4\tphone\n", {{u"phone", 4}}},   // an English word kept in Latin
        {"ph0ne\t4\n", {}},                        // no word of either script
        {"ph\xE0\xB6\xB8\t4\n", {}},                // Latin and Sinhala mixed
        {"\t4\n", {}},                             // no word
        {"\xE0\xB6\t4\n", {}},                     // cut UTF-8
        {"\xE0\xB7\x8A\xE0\xB6\xB8\t4\n", {}},     // begins with a sign, not a letter
        {kAmma + " " + kAmma + "\t4\n", {}},       // two words
        {std::string("\0\t1\n", 4) + kGedara + "\t1\n", {{kGedara16, 1}}},
        // The letters typed for the word: one word however it was typed.
        {kAmma + "\t2\tamma\n" + kAmma + "\t3\tammaa\n" + kAmma + "\t1\n", {{kAmma16, 6}}},
        {kAmma + "\t2\tAmma\n" + kAmma + "\t2\t\n" + kAmma + "\t2\tam ma\n" + kAmma + "\t2\tamma\tx\n", {}},
        {kAmma + "\t2\t" + std::string(smart::kMaxUserWordLetters + 1, 'a') + "\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        smart::UserWords words;
        words.Parse(c.file);
        EXPECT_EQ(words.Entries(), c.kept);
    }
    // One code unit past the longest word.
    smart::UserWords words;
    EXPECT_TRUE(words.Add(std::u16string(smart::kMaxUserWordUnits, u'\u0D85')));
    EXPECT_FALSE(words.Add(std::u16string(smart::kMaxUserWordUnits + 1, u'\u0D85')));
}

TEST(UserWords, AFullStoreDropsTheLeastUsedAndOfThoseTheOldest) {
    smart::UserWords words;
    // Distinct two-letter words.
    const auto word = [](std::size_t i) {
        return std::u16string{static_cast<char16_t>(0x0D9A + i % 40), static_cast<char16_t>(0x0D9A + i / 40)};
    };
    for (std::size_t i = 0; i < smart::kMaxUserWords; ++i) words.Add(word(i));
    words.Add(word(0));  // used twice now
    words.Add(word(smart::kMaxUserWords));
    EXPECT_EQ(words.Size(), smart::kMaxUserWords);
    const Entries entries = words.Entries();
    const auto has = [&](const std::u16string& w) {
        for (const auto& e : entries)
            if (e.first == w) return true;
        return false;
    };
    EXPECT_TRUE(has(word(0)));
    EXPECT_FALSE(has(word(1)));  // the oldest of those used once
    EXPECT_TRUE(has(word(2)));
    EXPECT_TRUE(has(word(smart::kMaxUserWords)));
    EXPECT_EQ(entries.front(), std::make_pair(word(0), 2u));

    // The byte bound, for a file edited by hand: long words fill it first.
    std::string file;
    for (std::size_t i = 0; i < 1000; ++i) file += Utf16ToUtf8(std::u16string(30, char16_t(0x0D9A + i % 40)) + word(i)) + "\t1\n";
    words.Parse(file);
    EXPECT_LE(words.Serialize().size(), smart::kMaxUserWordsBytes);
    EXPECT_GT(words.Size(), 0u);
}

TEST(UserWords, AChoiceCountsForTheLettersItWasMadeFor) {
    smart::UserWords words;
    words.Add(kGedara16, u"Gedara");  // any case
    words.Add(kGedara16, u"gedara");
    words.Add(kGedara16, u"gedra");
    words.Add(kAmma16, u"amma");
    EXPECT_EQ(words.Count(kGedara16, u"gedara"), 2u);
    EXPECT_EQ(words.Count(kGedara16, u"gedra"), 1u);
    EXPECT_EQ(words.Entries(), (Entries{{kGedara16, 3}, {kAmma16, 1}}));
    // The ranking gets each choice with its letters, least recently used first.
    const auto choices = words.Choices();
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_EQ(choices[0].word, kGedara16);
    EXPECT_EQ(choices[0].letters, "gedara");
    EXPECT_EQ(choices[0].count, 2u);
    EXPECT_EQ(choices[1].letters, "gedra");
    EXPECT_EQ(choices[2].word, kAmma16);

    // Letters that are not all Latin, or too many, are not kept; the word is.
    words.Clear();
    words.Add(kAmma16, u"am-ma");
    words.Add(kAmma16, std::u16string(smart::kMaxUserWordLetters + 1, u'a'));
    EXPECT_EQ(words.Serialize(), kAmma + "\t2\n");
}

class UserWordsFile : public FreshDesktop {};

TEST_F(UserWordsFile, SavedAndLoadedThroughTheSeamAndNeverHalfWritten) {
    smart::UserWords words;
    words.Load();  // no file: no words
    EXPECT_EQ(words.Size(), 0u);
    words.Add(kGedara16, u"gedara");
    words.Add(kAmma16);
    words.Add(kGedara16, u"gedara");
    words.Save();
    EXPECT_EQ(ReadFile("userwords.txt"), kAmma + "\t1\n" + kGedara + "\t2\tgedara\n");

    smart::UserWords loaded;
    loaded.Load();
    EXPECT_EQ(loaded.Entries(), words.Entries());

    // A write that fails halfway leaves the file as it was.
    words.Add(kAmma16);
    sim::SetDiskSpace(5);
    EXPECT_THROW(words.Save(), EInOutError);
    EXPECT_EQ(ReadFile("userwords.txt"), kAmma + "\t1\n" + kGedara + "\t2\tgedara\n");
    EXPECT_FALSE(Exists("userwords.txt.kvtmp"));
}

}  // namespace
