// Smart typing: the rules' result without the seam, the compiled lexicon and
// its loader, and the decoder through the shipped lexicon.
#include <fstream>
#include <sstream>

#include "engine/LanguageFile.h"
#include "engine/Lexicon.h"
#include "engine/SmartDecoder.h"
#include "engine/SmartSpelling.h"
#include "engine/StrictTyping.h"
#include "engine/Smileys.h"
#include "base/Utf8.h"
#include "input/KeyboardHook.h"
#include "tests/unit/TestSupport.h"

namespace {

using testing_support::Units;

using testing_support::ReadPath;

class Smart : public testing_support::FreshDesktop {
protected:
    void SetUp() override {
        FreshDesktop::SetUp();
        WriteFile("code.txt", ReadPath(KELVANE_SOURCE_DIR "/data/code.txt"));
        LoadLanguageFile(u"code.txt");
        LoadSmileyTable();
    }
    // What the keyboard hook leaves in the application for these keys.
    static std::u16string TypedThroughHook(std::u16string_view keys) {
        sim::Reset();
        ResetTypingState();
        HookSession().sinhalaMode = true;
        HookSession().window = platform::ForegroundWindow();
        HookSession().options.record.HelperEnabled = 0;
        InstallKeyboardHook();
        sim::Type(keys);
        return sim::AppText();
    }
};

// Strict typing runs the matcher's steps over a string; the hook applies the
// same steps through the output engine, and handles the joiner key itself:
// both leave the same text on letter runs that restart, dead-end and join.
TEST_F(Smart, StrictTypingLeavesWhatTheHookLeaves) {
    const std::u16string words[] = {u"kaa",    u"kr",     u"kai",   u"kaarXya", u"shrii", u"laqkaava",
                                    u"Ruu",    u"zdhaa",  u"Kn",    u"gnaana",  u"ngaa",  u"xyz",
                                    u"aaaaaa", u"iiu",    u"thhr",  u"kXra",    u"AAe",   u"bhaashaava",
                                    u"QqQ",    u"mama",   u"gedara", u"Shr",    u"ryvr",  u"chhy"};
    for (const auto& w : words) EXPECT_TEXT(StrictTyping(w), TypedThroughHook(w)) << Utf16ToUtf8(w);
}

// A small word list: compiled, loaded, looked up.
const char kWordList[] =
    "මම\t300000\ttac\n"
    "ගෙදර\t100000\tthc\n"
    "යනවා\t0\tth\n"
    "ලංකාව\t12\ttf\t9\n"     // with its count in written texts
    "ගෙදර\t5\tf\t3\n"       // again: larger counts and all sources kept
    "hello\t3\tt\n"         // not Sinhala: skipped
    "\n";

std::string Compile(std::string_view list) {
    std::string file, error;
    smart::CompileReport report;
    EXPECT_TRUE(smart::CompileLexicon(list, file, report, error)) << error;
    return file;
}

TEST(Lexicon, CompiledListLoadsAndAnswers) {
    smart::CompileReport report;
    std::string file, error;
    ASSERT_TRUE(smart::CompileLexicon(kWordList, file, report, error));
    EXPECT_EQ(report.words, 4u);
    EXPECT_EQ(report.skipped, 1u);
    EXPECT_EQ(report.skippedLines, std::vector<std::size_t>{6});

    smart::Lexicon lexicon;
    ASSERT_TRUE(lexicon.Load(file, error)) << error;
    std::string packed;
    ASSERT_TRUE(smart::PackSinhala(u"ගෙදර", packed));
    const std::int64_t id = lexicon.Find(packed);
    ASSERT_GE(id, 0);
    EXPECT_EQ(lexicon.Sources(static_cast<std::uint32_t>(id)), smart::kTesseract | smart::kHunspellStem | smart::kCommon | smart::kInterface);
    EXPECT_EQ(lexicon.Frequency(static_cast<std::uint32_t>(id)), smart::FrequencyByte(100000));
    EXPECT_EQ(lexicon.Written(static_cast<std::uint32_t>(id)), smart::FrequencyByte(3));
    ASSERT_TRUE(smart::PackSinhala(u"ලංකාව", packed));
    EXPECT_EQ(lexicon.Written(static_cast<std::uint32_t>(lexicon.Find(packed))), smart::FrequencyByte(9));
    ASSERT_TRUE(smart::PackSinhala(u"මම", packed));
    EXPECT_EQ(lexicon.Written(static_cast<std::uint32_t>(lexicon.Find(packed))), 0);  // no such column
    ASSERT_TRUE(smart::PackSinhala(u"ගෙද", packed));
    EXPECT_EQ(lexicon.Find(packed), -1);

    // Typed ad hoc, the words are found under the letters' skeleton.
    for (const char16_t* typed : {u"gedara", u"gdr", u"GEDHARA"}) {
        const auto postings = lexicon.Lookup(smart::LatinSkeleton(typed));
        ASSERT_EQ(postings.count, 1u) << Utf16ToUtf8(typed);
        EXPECT_EQ(postings[0], id);
    }
    EXPECT_EQ(lexicon.Lookup(smart::LatinSkeleton(u"lankawa")).count, 1u);  // ං as n
    EXPECT_EQ(lexicon.Lookup(smart::LatinSkeleton(u"lamkawa")).count, 1u);  // ... or m
    EXPECT_EQ(lexicon.Lookup("zzz").count, 0u);
}

// Every way a lexicon file can be bad gives a clear error and no lexicon;
// the decoder then types strictly.
TEST_F(Smart, BadLexiconFilesAreRefused) {
    const std::string good = Compile(kWordList);
    std::string badVersion = good;
    badVersion[7] = 99;
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x20;
    // A damaged structure under a correct checksum: the loader must not
    // trust the checksum alone.
    std::string unordered = good;
    const std::size_t firstOffset = smart::kHeaderSize + 4;  // word 1's start
    unordered[firstOffset] = 0;
    const std::uint32_t sum = smart::LexiconChecksum(unordered);
    for (int i = 0; i < 4; ++i) unordered[12 + i] = static_cast<char>((sum >> (8 * i)) & 0xFF);

    const std::pair<std::string, const char*> cases[] = {
        {"", "is empty"},
        {good.substr(0, 20), "is truncated (20 bytes)"},
        {good.substr(0, good.size() - 1), "is truncated"},
        {good + "x", "1 bytes too many"},
        {std::string(200, 'z'), "is not a kelvane lexicon"},
        {badVersion, "format version 99"},
        {flipped, "checksum"},
        {unordered, "bad place"},
    };
    for (const auto& [bytes, message] : cases) {
        smart::Decoder decoder;
        std::string error;
        EXPECT_FALSE(decoder.LoadLexicon(bytes, error));
        EXPECT_NE(error.find(message), std::string::npos) << error;
        EXPECT_FALSE(decoder.HasLexicon());
        const auto found = decoder.Candidates(u"gedara", 5);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_TEXT(found[0].text, StrictTyping(u"gedara"));
    }
    // A word list with no Sinhala word compiles to nothing.
    std::string file, error;
    smart::CompileReport report;
    EXPECT_FALSE(smart::CompileLexicon("hello\t1\tt\n", file, report, error));
    EXPECT_EQ(error, "the word list has no Sinhala word");
}

// For a formal writer the written texts' counts choose between spellings of
// one word (the final vowel's length, ල or ළ, න or ණ): the everyday list's
// පල and කරුනා give way to the written පළ and කරුණා. A word the written
// texts favour that is no spelling of the letters' best word (ගැම for gama)
// does not move.
TEST_F(Smart, AFormalWriterGetsTheWrittenSpelling) {
    smart::Decoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.LoadLexicon(Compile("පල\t1000000\tthc\t0\n"
                                            "පළ\t300000\tthc\t200\n"
                                            "පලා\t100000\tthc\t1\n"
                                            "කරුනා\t1000000\tthc\t0\n"
                                            "කරුණා\t300000\tthc\t400\n"
                                            "ගම\t1000000\tthc\t1\n"
                                            "ගැම\t300000\tthc\t400\n"),
                                    error))
        << error;
    const std::vector<smart::TypedWord> formal = {
        {u"ohu", u"ඔහු"}, {u"meya", u"මෙය"}, {u"kiwe", u"කීවේ"}, {u"bawa", u"බව"}, {u"atha", u"ඇත"}};
    const std::vector<smart::TypedWord> spoken = {
        {u"mama", u"මම"}, {u"giya", u"ගියා"}, {u"oya", u"ඔයා"}, {u"kiwwa", u"කිව්වා"}, {u"one", u"ඕනෙ"}};
    const auto best = [&](std::u16string_view latin, const std::vector<smart::TypedWord>& before) {
        return decoder.Candidates(latin, smart::Context{u"", before}, 1).at(0).text;
    };
    EXPECT_TEXT(best(u"pala", {}), std::u16string(u"පල"));
    EXPECT_TEXT(best(u"pala", spoken), std::u16string(u"පල"));
    EXPECT_TEXT(best(u"pala", formal), std::u16string(u"පළ"));
    EXPECT_TEXT(best(u"karuna", {}), std::u16string(u"කරුනා"));
    EXPECT_TEXT(best(u"karuna", formal), std::u16string(u"කරුණා"));
    EXPECT_TEXT(best(u"gama", formal), std::u16string(u"ගම"));
}

// The decoder through the shipped lexicon.
class ShippedLexicon : public Smart {
protected:
    void SetUp() override {
        Smart::SetUp();
        std::string error;
        const std::string bytes = ReadPath(KELVANE_LEXICON_FILE);
        ASSERT_FALSE(bytes.empty()) << "no lexicon at " KELVANE_LEXICON_FILE " (scripts/build.sh native builds it)";
        ASSERT_TRUE(decoder_.LoadLexicon(bytes, error)) << error;
    }
    std::u16string Best(std::u16string_view latin) const { return decoder_.Candidates(latin, 1).at(0).text; }
    smart::Decoder decoder_;
};

TEST_F(ShippedLexicon, AdHocSpellingsGiveTheWord) {
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"mama", u"මම"},
        {u"gedara", u"ගෙදර"},          // d for ද
        {u"yanawa", u"යනවා"},          // w for ව, a for ා
        {u"yanavaa", u"යනවා"},
        {u"kohomada", u"කොහොමද"},      // the rules' කොහොමඩ is an OCR word only
        {u"lankawa", u"ලංකාව"},        // n for ං
        {u"sthuthi", u"ස්තුති"},
        {u"hondyi", u"හොඳයි"},         // vowels dropped, d for ඳ
        {u"handa", u"හඳ"},
        {u"puluwan", u"පුළුවන්"},       // l for ළ
        {u"wgema", u"වගේම"},
        {u"adath", u"අදත්"},
        {u"Mama", u"මම"},              // a capital at the start of a sentence
        // A final a typed for ා: the colloquial long forms are the everyday
        // words, over the rules' rarer ඔය, එය, කියල, ගිය.
        {u"oya", u"ඔයා"},
        {u"eya", u"එයා"},
        {u"kiyala", u"කියලා"},
        {u"giya", u"ගියා"},
        {u"yanne", u"යන්නේ"},          // a final e is no bare consonant's vowel (යන්න)
        {u"naa", u"නෑ"},               // aa for ෑ
        {u"adhas", u"අදහස්"},          // ද and හ typed as one aspirate
        // Typed as people chat, the short a inside words left out.
        {u"mma", u"මම"},
        {u"gedra", u"ගෙදර"},
        {u"ynwa", u"යනවා"},
        {u"krnne", u"කරන්නේ"},
        {u"kohomd", u"කොහොමද"},
        {u"kmthi", u"කැමති"},          // ැ left out too
        {u"oywa", u"ඔයාව"},            // ... and ා
        {u"hmoma", u"හැමෝම"},
        {u"bha", u"බැහැ"},             // the vowel before හ left out: bh is no aspirate here
        {u"phdili", u"පැහැදිලි"},
        // Everyday words with a retroflex or a long vowel typed plain.
        {u"puluwannam", u"පුළුවන්නම්"},
        {u"karunaki", u"කරුණකි"},
        {u"enawada", u"එනවාද"},
    };
    for (const auto& [typed, word] : cases) EXPECT_TEXT(Best(typed), std::u16string(word)) << Utf16ToUtf8(typed);
}

TEST_F(ShippedLexicon, BareConsonantGuessLosesToAWordTheLettersFit) {
    // The rules read klbla as a row of bare consonants, which no one writes;
    // the word the letters fit once their vowels are back comes first.
    const auto found = decoder_.Candidates(u"klbla", 5);
    ASSERT_FALSE(found.empty());
    EXPECT_TEXT(found[0].text, std::u16string(u"කලබල"));
}

TEST_F(ShippedLexicon, RulesResultThatIsAWordComesFirst) {
    // Typed by the rules, each of these leaves a word of the lexicon, which
    // comes first; for kala the spelling alone would favour කළා, for eeka
    // the commoner එක.
    for (const char16_t* typed : {u"oyaa", u"gedhara", u"dhaen", u"kaLaa", u"eeka", u"mee", u"kala", u"oyaalaa"}) {
        const std::u16string strict = StrictTyping(typed);
        ASSERT_TRUE(decoder_.IsLexiconWord(strict)) << Utf16ToUtf8(typed);
        EXPECT_TEXT(Best(typed), strict) << Utf16ToUtf8(typed);
    }
}

TEST_F(ShippedLexicon, WordsMissingFromTheLexiconGetTheRulesGuess) {
    // A made-up word: the rules' guess, reading a lone d as ද (as ad hoc
    // typing means it) and a capital as its small letter.
    const auto found = decoder_.Candidates(u"Blorfadu", 5);
    ASSERT_FALSE(found.empty());
    EXPECT_TEXT(found[0].text, Units({0x0DB6, 0x0DCA, 0x0DBD, 0x0DDC, 0x0DBB, 0x0DCA, 0x0DC6, 0x0DAF, 0x0DD4}));
    // ee is ී there, as ad hoc typing means it; the rules' ේ follows.
    const auto guessed = decoder_.Candidates(u"bleeshorf", 5);
    ASSERT_GE(guessed.size(), 2u);
    EXPECT_TEXT(guessed[0].text, Units({0x0DB6, 0x0DCA, 0x0DBD, 0x0DD3, 0x0DC1, 0x0DDC, 0x0DBB, 0x0DCA, 0x0DC6, 0x0DCA}));
    EXPECT_TEXT(guessed[1].text, StrictTyping(u"bleeshorf"));
    // A final o is ෝ, as names and loans are written.
    EXPECT_TEXT(Best(u"blorfo"), Units({0x0DB6, 0x0DCA, 0x0DBD, 0x0DDC, 0x0DBB, 0x0DCA, 0x0DC6, 0x0DDD}));
    // Never empty, whatever the letters.
    for (const char16_t* typed : {u"x", u"q", u"zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz", u"hhhh"})
        EXPECT_FALSE(decoder_.Candidates(typed, 3).empty()) << Utf16ToUtf8(typed);
    EXPECT_TRUE(decoder_.Candidates(u"", 3).empty());
}

TEST_F(ShippedLexicon, ParticleWrittenOntoAWordTheLexiconLacks) {
    // යාළුවාටත් is not in the lexicon: යාළුවා with ටත් written on.
    const std::u16string word = u"යාළුවාටත්";
    ASSERT_FALSE(decoder_.IsLexiconWord(word));
    EXPECT_TEXT(Best(u"yaluwatath"), word);
}

// The text so far: how this person writes, and the word right before.
TEST_F(ShippedLexicon, TheTextSoFarChangesTheChoice) {
    const auto bestAfter = [&](std::u16string_view latin, const std::vector<smart::TypedWord>& before,
                               std::u16string_view previous) {
        return decoder_.Candidates(latin, smart::Context{previous, before}, 1).at(0).text;
    };
    // The same letters after a formal line and after a spoken one.
    const std::vector<smart::TypedWord> formal = {
        {u"ohu", u"ඔහු"}, {u"meya", u"මෙය"}, {u"kiwe", u"කීවේ"}, {u"bawa", u"බව"}, {u"atha", u"ඇත"}};
    const std::vector<smart::TypedWord> spoken = {
        {u"mama", u"මම"}, {u"giya", u"ගියා"}, {u"oya", u"ඔයා"}, {u"kiwwa", u"කිව්වා"}, {u"one", u"ඕනෙ"}};
    EXPECT_TEXT(bestAfter(u"eya", formal, u""), std::u16string(u"එය"));
    EXPECT_TEXT(bestAfter(u"eya", spoken, u""), std::u16string(u"එයා"));
    // eka after a noun (a loan too) is the article; after a verb, "that".
    const std::pair<const char16_t*, const char16_t*> after[] = {
        {u"මීටින්", u"එක"}, {u"ෆෝන්", u"එක"}, {u"පාටි", u"එක"}, {u"කිව්වා", u"ඒක"}, {u"එයා", u"ඒක"},
    };
    for (const auto& [previous, word] : after) {
        const std::vector<smart::TypedWord> before = {{u"", previous}};
        EXPECT_TEXT(bestAfter(u"eka", before, previous), std::u16string(word)) << Utf16ToUtf8(previous);
    }
}

// The user's choices with their letters, as loaded at start-up, and this
// session's picks with the word before them.
TEST_F(ShippedLexicon, ChoicesLeadForTheirLettersAndAfterTheirWordBefore) {
    struct Row {
        const char16_t* latin;
        const char16_t* previous;
        const char16_t* best;
    };
    const auto check = [&](std::initializer_list<Row> rows) {
        for (const Row& r : rows) {
            SCOPED_TRACE(Utf16ToUtf8(r.latin) + " after " + Utf16ToUtf8(r.previous));
            EXPECT_TEXT(decoder_.Candidates(r.latin, smart::Context{r.previous, {}}, 3).at(0).text, std::u16string(r.best));
        }
    };
    decoder_.SetUserWords({{u"ඔය", "oya", 1}, {u"phone", "phone", 1}, {u"එක", "eka", 3}});
    check({
        {u"oya", u"", u"ඔය"},          // chosen for these letters
        {u"phone", u"", u"phone"},     // an English word kept as typed
        {u"eka", u"", u"එක"},
        {u"eka", u"ෆෝන්", u"එක"},
        {u"eka", u"කිව්වා", u"ඒක"},    // the word before calls for the other word
    });
    decoder_.AddPick(u"ඒක", u"eka", u"ෆෝන්");
    check({
        {u"eka", u"ෆෝන්", u"ඒක"},      // after the same word before: the pick wins
        {u"eka", u"මීටින්", u"එක"},
        {u"eka", u"", u"එක"},          // chosen more often
    });
    decoder_.SetUserWords({{u"ඔය", "oya", 1}});  // the others forgotten: the session's pick too
    check({{u"eka", u"ෆෝන්", u"එක"}});
}

TEST_F(ShippedLexicon, UserWordsRankHigh) {
    // The user's spelling of a word beats the commoner one.
    EXPECT_TEXT(Best(u"puluwan"), std::u16string(u"පුළුවන්"));
    decoder_.SetUserWords({{u"පුලුවන්", "", 3}});
    EXPECT_TEXT(Best(u"puluwan"), std::u16string(u"පුලුවන්"));
    // A word of the user's that the lexicon lacks is offered too.
    decoder_.SetUserWords({{u"කෙල්වේන්", "", 1}});
    EXPECT_TEXT(Best(u"kelwen"), std::u16string(u"කෙල්වේන්"));
}

}  // namespace
