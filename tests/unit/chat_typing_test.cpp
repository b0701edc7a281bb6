// Smart typing as chat typists use it, through the real keyboard hook, the
// shipped rules and the shipped lexicon on the simulated desktop: Backspace
// after and inside a word, English words kept in Latin, and a language switch
// that ends the word.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/SmartDecoder.h"
#include "base/Utf8.h"
#include "input/SmartTyping.h"
#include "tests/unit/TestSupport.h"

namespace {

using testing_support::FreshDesktop;
using testing_support::CtrlKey;
using testing_support::Key;
using testing_support::ReadPath;

struct Typed {
    const char16_t* keys;  // \b is Backspace
    const char16_t* shown;
};

class ChatTyping : public FreshDesktop {
protected:
    void SetUp() override {
        FreshDesktop::SetUp();
        std::string error;
        const std::string bytes = ReadPath(KELVANE_LEXICON_FILE);
        ASSERT_FALSE(bytes.empty()) << "no lexicon at " KELVANE_LEXICON_FILE " (scripts/build.sh native builds it)";
        ASSERT_TRUE(decoder_.LoadLexicon(bytes, error)) << error;
        decoder_.LoadLoans(ReadPath(KELVANE_SOURCE_DIR "/tools/lexicon/loans.txt"));
        smart::UseDecoder(decoder_);
        smart::LoadUserWords();
        HookSession().options.smartTyping = true;
        TypeWithShippedRules();
    }

    // The program's window: the bar is filled and learned words are saved.
    static void Pump() { smart::Refresh(HookSession()); }

    // Ctrl and the number of `word` in the list the bar shows.
    static void Pick(const std::u16string& word) {
        Pump();
        const auto& listed = smart::BarWords();
        const auto at = std::find(listed.begin(), listed.end(), word);
        ASSERT_NE(at, listed.end()) << testing_support::CodePoints(word) << " is not listed";
        CtrlKey(static_cast<char16_t>(u'1' + (at - listed.begin())));
    }

    // Each row typed into an empty application, with a break after it.
    template <std::size_t N>
    static void TypeEach(const Typed (&cases)[N]) {
        for (const Typed& t : cases) {
            SCOPED_TRACE(Utf16ToUtf8(t.keys));
            sim::SetAppText(u"");
            sim::Type(t.keys);
            EXPECT_TEXT(sim::AppText(), std::u16string(t.shown));
            Key(sim::kScanLeft);  // a break before the next row
        }
    }

    smart::Decoder decoder_;
};

TEST_F(ChatTyping, BackspaceAfterAWordTakesOnlyTheEndingAndTeachesNothing) {
    const Typed cases[] = {
        {u"oyata \b", u"ඔයාට"},               // the space goes, the word stays corrected
        {u"gedara,\b", u"ගෙදර"},              // the comma goes
        {u"gedara5\b", u"ගෙදර"},              // a digit too
        {u"oyata \b ", u"ඔයාට "},             // ended again: nothing changes
        {u"oyata \b\b", u"ඔයට්"},            // then inside the word: its last letter
        {u"mama gedra ynwa \b.", u"මම ගෙදර යනවා."},
    };
    TypeEach(cases);
    Pump();
    EXPECT_EQ(smart::Store().Size(), 0u);
    EXPECT_FALSE(Exists("userwords.txt"));
}

TEST_F(ChatTyping, TheRulesTextIsBackInTwoKeysAfterAWord) {
    // Backspace opens the word again; its list holds the rules' own text.
    sim::Type(u"gedara \b");
    Pick(u"ගෙඩර");
    EXPECT_TEXT(sim::AppText(), std::u16string(u"ගෙඩර"));
    sim::Type(u" ");
    EXPECT_TEXT(sim::AppText(), std::u16string(u"ගෙඩර "));
    // A pick teaches: the same letters keep it next time.
    sim::Type(u"gedara ");
    EXPECT_TEXT(sim::AppText(), std::u16string(u"ගෙඩර ගෙඩර "));
}

TEST_F(ChatTyping, BackspaceInsideAWordEditsTheWord) {
    const Typed cases[] = {
        {u"mama gedarr\ba yanawa ", u"මම ගෙදර යනවා "},
        {u"kohomda\b\bada ", u"කොහොමද "},
        {u"gedara\b\b\b\b\b\b\bmama ", u"මම "},  // the word's letters all go, then one Backspace of the user's: nothing
    };
    TypeEach(cases);
    // Only the word's own text is ever erased: the user's text before it stays.
    sim::SetAppText(u"user");
    sim::Type(u"ka\b\b\b\b");
    EXPECT_TEXT(sim::AppText(), std::u16string(u"us"));

    // With smart typing off, Backspace ends the syllable as it always did.
    HookSession().options.smartTyping = false;
    sim::SetAppText(u"");
    sim::Type(u"gedarr\ba ");
    EXPECT_TEXT(sim::AppText(), std::u16string(u"ගෙඩර්රඅ "));
}

TEST_F(ChatTyping, TheLettersAsTypedAreTheLastCandidateAndAPickKeepsThem) {
    sim::Type(u"phone");
    Pump();
    ASSERT_FALSE(smart::BarWords().empty());
    EXPECT_TEXT(smart::BarWords().back(), std::u16string(u"phone"));
    Pick(u"phone");
    sim::Type(u" ");
    EXPECT_TEXT(sim::AppText(), std::u16string(u"phone "));
    // Learned like any pick: the English word stays English next time.
    sim::Type(u"phone ");
    EXPECT_TEXT(sim::AppText(), std::u16string(u"phone phone "));
    Pump();
    EXPECT_EQ(ReadFile("userwords.txt"), "phone\t1\tphone\n");

    // With the clipboard held by another program, the picked word still arrives.
    sim::SetAppText(u"");
    sim::SetClipboardFails(true);
    sim::Type(u"office");
    Pick(u"office");
    EXPECT_TEXT(sim::AppText(), std::u16string(u"office"));
}

// A pick comes first for its letters from then on, and wins wherever the word
// before is the one it followed. A word whose use depends on the word before
// (එක after a noun, ඒක after a verb) still follows it after a pick made
// after the other kind of word.
TEST_F(ChatTyping, APickLeadsForItsLettersAndAfterTheSameWordBefore) {
    struct Taught {
        const char16_t* keys;  // the word picked last, then a space
        const char16_t* picked;
        std::vector<Typed> after;  // each row typed into an empty application
    };
    const Taught cases[] = {
        {u"oya", u"ඔය", {{u"oya ", u"ඔය "}, {u"mama oya ", u"මම ඔය "}}},
        {u"phone eka", u"එක",
         {{u"eya kiwwa eka ", u"එයා කිව්වා ඒක "}, {u"meeting eka ", u"මීටිං එක "}, {u"phone eka ", u"ෆෝන් එක "}}},
        {u"phone eka", u"ඒක",
         {{u"phone eka ", u"ෆෝන් ඒක "}, {u"meeting eka ", u"මීටිං එක "}, {u"eya kiwwa eka ", u"එයා කිව්වා ඒක "}}},
        {u"eya kiwwa eka", u"එක", {{u"eya kiwwa eka ", u"එයා කිව්වා එක "}, {u"mama kiwwa eka ", u"මම කිව්වා එක "}}},
    };
    for (const Taught& t : cases) {
        SCOPED_TRACE(Utf16ToUtf8(t.keys) + " -> " + Utf16ToUtf8(t.picked));
        smart::ForgetUserWords();
        sim::SetAppText(u"");
        sim::Type(t.keys);
        Pick(t.picked);
        sim::Type(u" ");
        Key(sim::kScanLeft);
        for (const Typed& row : t.after) {
            SCOPED_TRACE(Utf16ToUtf8(row.keys));
            sim::SetAppText(u"");
            sim::Type(row.keys);
            EXPECT_TEXT(sim::AppText(), std::u16string(row.shown));
            Key(sim::kScanLeft);
        }
    }
}

TEST_F(ChatTyping, EnglishWordsComeOutAsTheLoansSinhalaWrites) {
    const Typed cases[] = {
        {u"mata phone eka denna ", u"මට ෆෝන් එක දෙන්න "},
        // The word right before outranks the spoken sentence before it.
        {u"mama gedara yanawa. mata phone eka denna ", u"මම ගෙදර යනවා. මට ෆෝන් එක දෙන්න "},
        {u"office ekata bus eke ynwa ", u"ඔෆිස් එකට බස් එකේ යනවා "},
        {u"lunch cancel ", u"ලන්ච් කැන්සල් "},
        {u"thanks ", u"තෑන්ක්ස් "},
        {u"ok ", u"ඕකේ "},
    };
    TypeEach(cases);
}

// A formal writer gets the written register once the text shows it: a lone
// ya after a word is the copula ය for everyone, and after a formal word or
// ending (දුන්හ), eya is එය, kala කළ, yathi යති, and a final e or o is the
// long ේ or ෝ, while a word ending in ළ gains nothing (මිල); the final i of
// a noun in -ක් makes the predicate noun (දිවයිනකි); a chat writer keeps the
// spoken forms, and the word right before still decides එක after a formal
// sentence.
TEST_F(ChatTyping, TheWrittenRegisterTurnsAndChatKeepsItsForms) {
    const Typed cases[] = {
        {u"ohu gamata giye ya ", u"ඔහු ගමට ගියේ ය "},
        {u"mema lipiya kala ya ", u"මෙම ලිපිය කළ ය "},
        {u"ohuge puthu iskole yathi ", u"ඔහුගේ පුතු ඉස්කෝලේ යති "},
        {u"mama eya dutuwemi. mama eya dutuwemi ", u"මම එයා දුටුවෙමි. මම එය දුටුවෙමි "},
        {u"eya gedara giya. eya kiwwa ", u"එයා ගෙදර ගියා. එයා කිව්වා "},
        {u"ohu gamata giye ya. sewakayo daruwange ", u"ඔහු ගමට ගියේ ය. සේවකයෝ දරුවන්ගේ "},
        {u"lamai pothak dunha. eya ", u"ළමයි පොතක් දුන්හ. එය "},
        {u"ohu gamata giye ya. mila ", u"ඔහු ගමට ගියේ ය. මිල "},
        {u"lankawa lassana diwayinaki. ohu gowiyeki. mama gowiyek ",
         u"ලංකාව ලස්සන දිවයිනකි. ඔහු ගොවියෙකි. මම ගොවියෙක් "},
        {u"ohu gamata giye ya.\nmata phone eka denna ", u"ඔහු ගමට ගියේ ය.\nමට ෆෝන් එක දෙන්න "},
    };
    TypeEach(cases);
}

// The numbers a user picks by are those the bar showed: until the next word
// the list keeps its order, and a pick only marks its word, during the word
// and right after its end alike.
TEST_F(ChatTyping, PicksByNumberKeepTheNumbersShown) {
    for (const char16_t* keys : {u"mama gedara yanawa eya", u"mama gedara yanawa eya "}) {
        SCOPED_TRACE(Utf16ToUtf8(keys));
        smart::ForgetUserWords();
        sim::SetAppText(u"");
        sim::Type(keys);
        Pump();
        const std::vector<std::u16string> shown = smart::BarWords();
        ASSERT_GE(shown.size(), 3u);
        const std::u16string start = u"මම ගෙදර යනවා ";
        const std::u16string end = keys[std::char_traits<char16_t>::length(keys) - 1] == u' ' ? u" " : u"";
        for (const std::size_t number : {2u, 2u, 3u, 1u, 2u}) {
            CtrlKey(static_cast<char16_t>(u'0' + number));
            Pump();
            EXPECT_TEXT(sim::AppText(), start + shown[number - 1] + end) << "Ctrl+" << number;
            EXPECT_EQ(smart::BarWords(), shown) << "Ctrl+" << number;
        }
        sim::Type(end.empty() ? u" ok " : u"ok ");
        EXPECT_TEXT(sim::AppText(), start + shown[1] + u" ඕකේ ");
        Key(sim::kScanLeft);
    }
}

TEST_F(ChatTyping, ALanguageSwitchEndsTheWordAsASpaceDoes) {
    sim::Type(u"mama gedara");
    Key(sim::kScanScrollLock);  // English: the word is replaced first
    sim::Type(u" ok");
    EXPECT_TEXT(sim::AppText(), std::u16string(u"මම ගෙදර ok"));

    // Pressed in another window, the switch leaves that window's text alone.
    Key(sim::kScanScrollLock);  // Sinhala
    sim::Type(u" gedara");
    sim::SetForegroundWindow(2);
    sim::SetAppText(u"other");
    Key(sim::kScanScrollLock);
    EXPECT_EQ(sim::AppText(), u"other");
}

}  // namespace
