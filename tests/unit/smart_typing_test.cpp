// Smart typing through the real keyboard hook on the simulated desktop, with
// the shipped rules and a small stand-in decoder: the words that replace what
// the rules gave, the word that stays, undo, picking, learning across a
// restart, the bar, and the option off.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/portable/Shell.h"
#include "app/portable/SmartOptions.h"
#include "engine/LanguageFile.h"
#include "engine/Smileys.h"
#include "input/HookReports.h"
#include "input/KeyboardHook.h"
#include "input/SmartTyping.h"
#include "tests/unit/TestSupport.h"

namespace {

using testing_support::FreshDesktop;
using testing_support::CtrlKey;
using testing_support::Key;

constexpr std::uint32_t kScanEscape = 0x01;
constexpr std::uint32_t kScanLeft = 0x4B;

// The words, as the shipped rules give them ("strict") and as meant.
const std::u16string kMama = u"\u0DB8\u0DB8";                       // mama: the rules' text is the word
const std::u16string kGedaraStrict = u"\u0D9C\u0DD9\u0DA9\u0DBB";   // gedara, d as the rules read it
const std::u16string kGedara = u"\u0D9C\u0DD9\u0DAF\u0DBB";         // ගෙදර
const std::u16string kGaedara = u"\u0D9C\u0DD0\u0DAF\u0DBB";        // ගැදර
const std::u16string kYanawaStrict = u"\u0DBA\u0DB1\u0DC0";         // යනව
const std::u16string kYanawa = u"\u0DBA\u0DB1\u0DC0\u0DCF";         // යනවා
const std::u16string kGedStrict = u"\u0D9C\u0DD9\u0DA9\u0DCA";      // ged
const std::u16string kAra = u"\u0D86\u0DBB";                        // ara meant as ආර
const std::u16string kKaa = u"\u0D9A\u0DCF";                        // කා
const std::u16string kKae = u"\u0D9A\u0DD1";                        // කෑ

// A stand-in for the lexicon decoder: a fixed table, with the words the user
// chose for the letters first (more often chosen first), as the decoder
// ranks them.
struct StandInDecoder {
    std::map<std::u16string, std::vector<std::u16string>> table{
        {u"mama", {kMama}},
        {u"gedara", {kGedara, kGaedara, kGedaraStrict}},
        {u"gedra", {kGedara, kGaedara}},
        {u"yanawa", {kYanawa, kYanawaStrict}},
        {u"ara", {kAra}},
        {u"kaa", {kKaa, kKae}},  // the rules' text first: kept
        {u"kohomada", {u"hello"}},  // no Sinhala: never typed
    };
    std::vector<smart::UserChoice> userWords;
    int calls = 0;
    // The text so far the last call was given.
    std::u16string previous;
    std::vector<std::pair<std::u16string, std::u16string>> before;  // letters, word
    std::u16string pickedAfter;  // the word before the last pick

    std::vector<smart::Candidate> Candidates(std::u16string_view latin, std::size_t max) {
        ++calls;
        std::vector<smart::Candidate> out;
        if (const auto found = table.find(std::u16string(latin)); found != table.end())
            for (const auto& w : found->second) out.push_back({w, 0});
        for (const auto& c : userWords) {
            if (std::u16string(c.letters.begin(), c.letters.end()) != latin) continue;
            const auto at = std::find_if(out.begin(), out.end(), [&](const auto& o) { return o.text == c.word; });
            if (at == out.end()) out.push_back({c.word, 0});
            (at == out.end() ? out.back() : *at).score = static_cast<float>(c.count);
        }
        std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.score > b.score; });
        if (out.size() > max) out.resize(max);
        return out;
    }
    void Pick(std::u16string_view word, std::u16string_view latin) {
        const std::string letters(latin.begin(), latin.end());
        for (auto& c : userWords)
            if (c.word == word && c.letters == letters) return void(++c.count);
        userWords.push_back({std::u16string(word), letters, 1});
    }
};

class SmartTyping : public FreshDesktop {
protected:
    void SetUp() override {
        FreshDesktop::SetUp();
        ConnectDecoder();
        HookSession().options.smartTyping = true;
        TypeWithShippedRules();
        sim::ClearEvents();
    }

    void ConnectDecoder() {
        smart::SetWordSource(
            [this](std::u16string_view latin, const smart::Context& context, std::size_t max) {
                decoder_.previous = context.previousWord;
                decoder_.before.clear();
                for (const auto& t : context.before) decoder_.before.push_back({t.latin, t.word});
                return decoder_.Candidates(latin, max);
            },
            [this](std::vector<smart::UserChoice> words) { decoder_.userWords = words; },
            [this](std::u16string_view word, std::u16string_view latin, std::u16string_view previous) {
                decoder_.pickedAfter = previous;
                decoder_.Pick(word, latin);
            });
        smart::LoadUserWords();
    }

    // The program's window: each change note is taken after the hook returned.
    static void Pump() { smart::Refresh(HookSession()); }

    static int Backspaces() {
        int n = 0;
        for (const auto& e : sim::Events()) n += e.vk == 8 && e.flags == 0;
        return n;
    }

    StandInDecoder decoder_;
};

// ---- the text typing leaves ----

struct Typed {
    const char16_t* keys;
    std::u16string shown;
};

class SmartWords : public SmartTyping, public ::testing::WithParamInterface<int> {};

TEST_P(SmartWords, TheBestCandidateReplacesTheRulesTextBeforeTheEndingKey) {
    HookSession().options.record.OutputEngine = static_cast<std::uint8_t>(GetParam());
    const Typed cases[] = {
        {u"mama gedara yanawa ", kMama + u" " + kGedara + u" " + kYanawa + u" "},
        {u"gedara.", kGedara + u"."},
        {u"gedara7", kGedara + u"7"},
        {u"gedara!", kGedara + u"!"},  // Shift is held for the key sent again
        {u"gedara:D", kGedara + u":D"},  // a smiley right after the word erases only its own keys
        {u"gedara\n", kGedara + u"\n"},
        {u"gedara\t", kGedara},  // Tab moves on: the simulated application types nothing
        {u"yanawa  yanawa", kYanawa + u"  " + kYanawaStrict},  // the last word has not ended
        {u"gedaXra ", u"\u0D9C\u0DD9\u0DA9\u200D\u0DBB "},    // the rules' own scheme: kept
        {u"kohomada ", u"\u0D9A\u0DDC\u0DC4\u0DDC\u0DB8\u0DA9 "},  // no Sinhala candidate
        {u"bala ", u"\u0DB6\u0DBD "},  // a word the decoder does not know: as the rules give it
    };
    for (const Typed& t : cases) {
        SCOPED_TRACE(::testing::Message() << "typed " << testing_support::CodePoints(t.keys));
        sim::SetAppText(u"");
        sim::Type(t.keys);
        EXPECT_TEXT(sim::AppText(), t.shown);
        Key(kScanEscape);  // a break before the next case
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SmartWords, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 1 ? "SendInput" : "Clipboard"; });

TEST_F(SmartTyping, WhereTheRulesGiveTheWordNothingIsErased) {
    sim::Type(u"mama");
    sim::ClearEvents();
    sim::Type(u" ");
    EXPECT_TEXT(sim::AppText(), kMama + u" ");
    EXPECT_EQ(Backspaces(), 0);
}

TEST_F(SmartTyping, TheReplacementComesBeforeTheEndingKeyAndTheKeysAfterIt) {
    // The Space press is swallowed and sent again, marked as ours, after the
    // erase and the new word; the letters typed next follow it.
    sim::Type(u"yanawa");
    sim::Press(sim::kScanSpace);
    const auto events = sim::Events();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.back().vk, 0x20);
    EXPECT_EQ(events.back().extraInfo, InjectedMarker);
    sim::Type(u"m");  // before the Space is released
    sim::Release(sim::kScanSpace);
    EXPECT_TEXT(sim::AppText(), kYanawa + u" \u0DB8\u0DCA");
}

TEST_F(SmartTyping, AnEraseOnlyEverTakesWhatTheWordLeft) {
    // A key that moves the caret ends the word: the next one starts afresh,
    // and its replacement erases only its own text.
    sim::SetAppText(u"user ");
    sim::Type(u"ged");
    Key(kScanLeft);  // the caret goes before the virama
    sim::Type(u"ara ");
    EXPECT_TEXT(sim::AppText(), u"user " + kGedStrict.substr(0, 3) + kAra + u" " + kGedStrict.substr(3));
    // Backspace mid-word takes the last letter back; the decoder has nothing
    // for the letters left: they stay as the rules give them.
    sim::SetAppText(u"");
    sim::Type(u"gedara\b ");
    EXPECT_TEXT(sim::AppText(), u"\u0D9C\u0DD9\u0DA9\u0DBB\u0DCA ");
}

TEST_F(SmartTyping, TheWordSourceSeesTheTextSoFar) {
    using Words = std::vector<std::pair<std::u16string, std::u16string>>;
    // The words replaced or kept since the last break, and the word before.
    sim::Type(u"mama gedara yanawa ");
    EXPECT_EQ(decoder_.before, (Words{{u"mama", kMama}, {u"gedara", kGedara}}));
    EXPECT_TEXT(decoder_.previous, kGedara);
    // Backspace opens the last word again (it leaves the text so far until it
    // ends again, and still follows the same word); a pick of the rules' text
    // ends it, and the text so far says so. A word picked and then ended by a
    // Space is the word before the next.
    Key(sim::kScanBackspace);
    EXPECT_EQ(decoder_.before, (Words{{u"mama", kMama}, {u"gedara", kGedara}}));
    CtrlKey(u'2');
    EXPECT_TEXT(decoder_.pickedAfter, kGedara);
    sim::Type(u" ara ");
    EXPECT_TEXT(decoder_.previous, kYanawaStrict);
    EXPECT_EQ(decoder_.before, (Words{{u"mama", kMama}, {u"gedara", kGedara}, {u"yanawa", kYanawaStrict}}));
    // Right after a word's end, a pick is tied to the word before that word.
    CtrlKey(u'1');
    EXPECT_TEXT(decoder_.pickedAfter, kYanawaStrict);
    // A break (here Escape; a click or a window change alike) starts a new text.
    Key(kScanEscape);
    sim::Type(u"gedara ");
    EXPECT_TRUE(decoder_.before.empty());
    EXPECT_TRUE(decoder_.previous.empty());
}

// ---- Backspace ----

TEST_F(SmartTyping, BackspaceRightAfterAWordTakesTheEndingAndOpensTheWord) {
    sim::Type(u"mama gedara ");
    EXPECT_TEXT(sim::AppText(), kMama + u" " + kGedara + u" ");
    Key(sim::kScanBackspace);
    EXPECT_TEXT(sim::AppText(), kMama + u" " + kGedara);
    // The word is open again: the next Backspace takes its last letter, and
    // the application shows what the rules give for the letters left.
    Key(sim::kScanBackspace);
    EXPECT_TEXT(sim::AppText(), kMama + u" " + u"\u0D9C\u0DD9\u0DA9\u0DBB\u0DCA");

    // Not right after: the word's last letter (the only one) goes.
    Key(kScanEscape);
    sim::SetAppText(u"");
    sim::Type(u"yanawa a\b");
    EXPECT_TEXT(sim::AppText(), kYanawa + u" ");
    // After Enter (which may have sent or moved on) there is no undo.
    sim::SetAppText(u"");
    sim::Type(u"yanawa\n\b");
    EXPECT_TEXT(sim::AppText(), kYanawa);
}

// ---- picking ----

TEST_F(SmartTyping, CtrlAndANumberPicksACandidateDuringOrRightAfterTheWord) {
    sim::Type(u"gedara ");
    CtrlKey(u'2');
    EXPECT_TEXT(sim::AppText(), kGaedara + u" ");

    sim::SetAppText(u"");
    sim::Type(u"gedara");
    CtrlKey(u'3');  // during the word: the rules' own text, kept as it is
    sim::Type(u" ");
    EXPECT_TEXT(sim::AppText(), kGedaraStrict + u" ");

    // Right after a word the rules gave, too; Backspace there is an ordinary one.
    sim::SetAppText(u"");
    sim::Type(u"kaa \b kaa ");
    CtrlKey(u'2');
    EXPECT_TEXT(sim::AppText(), kKaa + u" " + kKae + u" ");

    // A number without a candidate, and Ctrl+digit with no list up, reach the
    // application as shortcuts.
    sim::SetAppText(u"");
    sim::Type(u"yanawa");
    sim::Press(sim::kScanCtrl);
    EXPECT_EQ(sim::Press(sim::ScanCodeFor(u'4')), 0);
    sim::Release(sim::ScanCodeFor(u'4'));
    sim::Release(sim::kScanCtrl);
    sim::Type(u" x");
    sim::Press(sim::kScanCtrl);
    EXPECT_EQ(sim::Press(sim::ScanCodeFor(u'1')), 0);
    sim::Release(sim::kScanCtrl);
}

TEST_F(SmartTyping, AClickOnTheBarPicksOutsideTheHook) {
    sim::Type(u"gedara");
    Pump();
    ASSERT_EQ(sim::HelperBarCandidates(), (std::vector<std::u16string>{kGedara, kGaedara, kGedaraStrict, u"gedara"}));
    // The mouse hook sees the press on the bar first: it keeps the word.
    sim::MouseEvent(true, true);
    EXPECT_TRUE(PickFromBar(1, kGaedara));
    sim::MouseEvent(false, true);
    EXPECT_TEXT(sim::AppText(), kGaedara);
    EXPECT_FALSE(PickFromBar(0, kGedara));  // the word is done
    sim::Type(u" ");
    EXPECT_TEXT(sim::AppText(), kGaedara + u" ");

    // A click anywhere else may have moved the caret: the word is left as typed.
    sim::SetAppText(u"");
    sim::Type(u"gedara");
    Pump();
    sim::MouseEvent(true);
    EXPECT_FALSE(PickFromBar(1, kGaedara));
    sim::Type(u" ");
    EXPECT_TEXT(sim::AppText(), kGedaraStrict + u" ");

    // A press on the bar, then keys: a click after them that the dropped
    // hooks never saw may have moved the caret, and the bar's next click
    // (unseen too) picks nothing.
    sim::SetAppText(u"");
    sim::MouseEvent(true, true);
    sim::MouseEvent(false, true);
    sim::Type(u"gedara");
    Pump();
    const std::u16string typed = sim::AppText();
    sim::DropHook();
    sim::Click(0);
    EXPECT_FALSE(PickFromBar(1, sim::HelperBarCandidates().at(1)));
    EXPECT_TEXT(sim::AppText(), typed);
}

// A press on the bar serves one click, whether it picked or not: after a
// click on a word the bar no longer has, a click the dropped hooks missed may
// have moved the caret, and the bar's next click (unseen too) picks nothing.
TEST_F(SmartTyping, APressOnTheBarIsSpentByAClickThatPickedNothing) {
    sim::Type(u"gedara");
    Pump();
    sim::MouseEvent(true, true);
    EXPECT_FALSE(PickFromBar(5, u"?"));
    sim::MouseEvent(false, true);
    const std::u16string typed = sim::AppText();
    sim::DropHook();
    sim::Click(0);
    EXPECT_FALSE(PickFromBar(1, sim::HelperBarCandidates().at(1)));
    EXPECT_TEXT(sim::AppText(), typed);
}

// The bar lags behind the word (its window is busy): a click on a list that
// has changed since picks nothing the user did not see. A word still shown
// where it was is picked.
TEST_F(SmartTyping, AClickOnAListThatChangedPicksNothingItDidNotShow) {
    sim::Type(u"gedara");
    Pump();
    const std::vector<std::u16string> shown = sim::HelperBarCandidates();
    ASSERT_EQ(shown.at(1), kGaedara);
    sim::Type(u"y");  // the word goes on; the bar has not caught up yet
    const std::u16string typed = sim::AppText();
    sim::MouseEvent(true, true);
    EXPECT_FALSE(PickFromBar(1, kGaedara));
    sim::MouseEvent(false, true);
    EXPECT_TEXT(sim::AppText(), typed);
    const std::vector<std::u16string> now = sim::HelperBarCandidates();  // caught up by the click
    ASSERT_NE(now, shown);
    ASSERT_FALSE(now.size() > 1 && now[1] == kGaedara);

    // The list as the bar shows it now picks.
    sim::MouseEvent(true, true);
    EXPECT_TRUE(PickFromBar(0, now.at(0)));
    sim::MouseEvent(false, true);
    EXPECT_TEXT(sim::AppText(), now[0]);
}

// ---- learning ----

TEST_F(SmartTyping, PickedWordsAreLearnedAndKeptAcrossARestart) {
    sim::Type(u"gedara ");
    CtrlKey(u'2');  // ගැදර picked
    sim::Type(u"yanawa \b");  // the word open again: nothing learned
    Pump();
    EXPECT_EQ(smart::Store().Size(), 1u);
    CtrlKey(u'2');  // යනව picked
    Pump();
    EXPECT_EQ(smart::Store().Entries(),
              (std::vector<std::pair<std::u16string, std::uint32_t>>{{kYanawaStrict, 1}, {kGaedara, 1}}));
    EXPECT_EQ(ReadFile("userwords.txt"), "\xE0\xB6\x9C\xE0\xB7\x90\xE0\xB6\xAF\xE0\xB6\xBB\t1\tgedara\n"
                                         "\xE0\xB6\xBA\xE0\xB6\xB1\xE0\xB7\x80\t1\tyanawa\n");

    // A new start: the file is all that is left.
    smart::Reset(HookSession());
    decoder_ = StandInDecoder{};
    ConnectDecoder();
    HookSession().options.smartTyping = true;
    sim::SetAppText(u"");
    sim::Type(u"gedara yanawa ");
    EXPECT_TEXT(sim::AppText(), kGaedara + u" " + kYanawaStrict + u" ");

    smart::ForgetUserWords();
    EXPECT_FALSE(Exists("userwords.txt"));
    sim::SetAppText(u"");
    sim::Type(u"gedara ");
    EXPECT_TEXT(sim::AppText(), kGedara + u" ");
}

TEST_F(SmartTyping, AChosenWordGoesFirstForTheSameLettersNextTime) {
    sim::Type(u"kaa ");
    CtrlKey(u'2');
    sim::Type(u"kaa ");
    EXPECT_TEXT(sim::AppText(), kKae + u" " + kKae + u" ");
    sim::Type(u"\b");  // the word open again
    CtrlKey(u'2');     // the rules' word, chosen as often now: it leads again
    sim::Type(u" kaa kaa ");
    EXPECT_TEXT(sim::AppText(), kKae + u" " + kKaa + u" " + kKaa + u" " + kKaa + u" ");

    // Chosen for `gedara`, ගැදර does not jump ahead for other letters.
    sim::SetAppText(u"");
    sim::Type(u"gedara ");
    CtrlKey(u'2');
    sim::Type(u"gedra gedara ");
    EXPECT_TEXT(sim::AppText(), kGaedara + u" " + kGedara + u" " + kGaedara + u" ");
}

TEST_F(SmartTyping, WordsTypedWithoutAChoiceAreNeverKept) {
    sim::Type(u"mama gedara yanawa ");
    Key(sim::kScanScrollLock);  // English
    sim::Type(u"gedara \b");
    Pump();
    EXPECT_EQ(smart::Store().Size(), 0u);
    EXPECT_FALSE(Exists("userwords.txt"));
}

// ---- the bar and the decoder's timing ----

TEST_F(SmartTyping, TheBarListsTheCandidatesAndIsClearedWhenTheWordEnds) {
    sim::Type(u"yanawa");
    Pump();
    EXPECT_EQ(sim::HelperBarCandidates(), (std::vector<std::u16string>{kYanawa, kYanawaStrict, u"yanawa"}));
    sim::Type(u" ");  // replaced: the list stays up for Backspace and Ctrl+N
    Pump();
    EXPECT_EQ(sim::HelperBarCandidates().size(), 3u);
    sim::Type(u"m");
    Pump();  // no word for m: the rules' text and the letters
    EXPECT_EQ(sim::HelperBarCandidates(), (std::vector<std::u16string>{u"\u0DB8\u0DCA", u"m"}));
    sim::Type(u"ama ");  // the rules' word, kept; its list stays up for Ctrl+N
    Pump();
    EXPECT_EQ(sim::HelperBarCandidates(), (std::vector<std::u16string>{kMama, u"mama"}));
    Key(kScanLeft);  // any other key: the list goes
    Pump();
    EXPECT_TRUE(sim::HelperBarCandidates().empty());
}

TEST_F(SmartTyping, TheWordEndUsesTheCandidatesTheWindowComputed) {
    sim::Type(u"gedara");
    Pump();
    const int computed = decoder_.calls;
    sim::Type(u" ");
    EXPECT_EQ(decoder_.calls, computed);
    // Without the window's turn (typing faster than it runs), the hook decodes.
    sim::Type(u"yanawa ");
    EXPECT_EQ(decoder_.calls, computed + 1);
    EXPECT_TEXT(sim::AppText(), kGedara + u" " + kYanawa + u" ");
}

// ---- the option ----

TEST_F(SmartTyping, WithTheOptionOffTypingIsAsBefore) {
    options::SetSmartTyping(false);
    HookSession().options.record.HelperEnabled = 1;
    sim::Type(u"gedara yanawa \b");
    Pump();
    EXPECT_TEXT(sim::AppText(), kGedaraStrict + u" " + kYanawaStrict);
    EXPECT_EQ(decoder_.calls, 0);
    EXPECT_TRUE(sim::HelperBarCandidates().empty());
    EXPECT_FALSE(sim::HelperBarText().empty());  // the helper's completions as before
    EXPECT_EQ(ReadFile("kelvane.ini"), "SmartTyping=0\r\nEraseOnlyWhatDiffers=0\r\n");
}

TEST_F(SmartTyping, TheOptionIsKeptBesideTheSettingsRecord) {
    SetDefaultSettings(HookSession().options.record);
    SaveSettings(HookSession().options.record);
    const std::string record = ReadFile("settings.ini");
    options::SetSmartTyping(true);
    EXPECT_EQ(ReadFile("kelvane.ini"), "SmartTyping=1\r\nEraseOnlyWhatDiffers=0\r\n");
    EXPECT_EQ(ReadFile("settings.ini"), record);
    HookSession().options.smartTyping = false;
    LoadSmartOptions();
    EXPECT_TRUE(HookSession().options.smartTyping);
    for (const char* bad : {"", "SmartTyping=2\r\n", "\xFF\xFE garbage", "smarttyping=1"}) {
        WriteFile("kelvane.ini", bad);
        LoadSmartOptions();
        EXPECT_FALSE(HookSession().options.smartTyping) << bad;
    }
    // The other option, set in the file by hand, is read and kept when the
    // check box writes the file.
    WriteFile("kelvane.ini", "SmartTyping=0\r\nEraseOnlyWhatDiffers=1\r\n");
    LoadSmartOptions();
    EXPECT_TRUE(HookSession().options.eraseOnlyWhatDiffers);
    options::SetSmartTyping(true);
    EXPECT_EQ(ReadFile("kelvane.ini"), "SmartTyping=1\r\nEraseOnlyWhatDiffers=1\r\n");
    WriteFile("kelvane.ini", "SmartTyping=1\r\n");
    LoadSmartOptions();
    EXPECT_FALSE(HookSession().options.eraseOnlyWhatDiffers);
}

TEST_F(SmartTyping, TheEraseCheckBoxSetsTheOptionAndWritesBothLines) {
    SetDefaultSettings(HookSession().options.record);
    SaveSettings(HookSession().options.record);
    const std::string record = ReadFile("settings.ini");
    WriteFile("kelvane.ini", "SmartTyping=1\r\n");
    LoadSmartOptions();
    // The box ticked or not, and the file it writes.
    const struct {
        bool checked;
        const char* file;
    } steps[] = {
        {true, "SmartTyping=1\r\nEraseOnlyWhatDiffers=1\r\n"},
        {false, "SmartTyping=1\r\nEraseOnlyWhatDiffers=0\r\n"},
        {true, "SmartTyping=1\r\nEraseOnlyWhatDiffers=1\r\n"},
    };
    for (const auto& step : steps) {
        options::SetEraseOnlyWhatDiffers(step.checked);
        EXPECT_EQ(HookSession().options.eraseOnlyWhatDiffers, step.checked);
        EXPECT_EQ(ReadFile("kelvane.ini"), step.file) << step.checked;
        HookSession().options.eraseOnlyWhatDiffers = !step.checked;
        LoadSmartOptions();
        EXPECT_EQ(HookSession().options.eraseOnlyWhatDiffers, step.checked) << "read back";
        EXPECT_TRUE(HookSession().options.smartTyping);
        EXPECT_EQ(options::ControlStatesFromSettings().eraseOnlyWhatDiffers, step.checked);
    }
    EXPECT_EQ(ReadFile("settings.ini"), record);
}

}  // namespace

// ---- the hook and the windows ----

// The windows' work (the hook's reports, the files to write) as a queue that
// the windows' thread would run when it gets to it.
struct WindowQueue final : HookReports {
    std::vector<std::function<void()>> jobs;
    void LanguageChanged(bool sinhala) override {
        jobs.push_back([sinhala] { WindowWork().LanguageChanged(sinhala); });
    }
    void HelperVisibilityChanged(bool visible) override {
        jobs.push_back([visible] { WindowWork().HelperVisibilityChanged(visible); });
    }
    void SuggestionsText(const std::u16string& text) override {
        jobs.push_back([text] { WindowWork().SuggestionsText(text); });
    }
    void KeyCodeCaptured(std::int32_t code) override {
        jobs.push_back([code] { WindowWork().KeyCodeCaptured(code); });
    }
    void RunAll() {
        for (std::size_t i = 0; i < jobs.size(); ++i) jobs[i]();
        jobs.clear();
    }
};

// The windows' thread busy for the whole burst (painting, saving), or idle:
// the keys give the same text, in order, and nothing the hook does waits for
// the windows. Their work, run late, still ends where it would have.
TEST_F(SmartTyping, KeysAreTypedInOrderWhileTheWindowsNeverGetToTheirWork) {
    HookSession().options.record.HelperEnabled = 1;
    const std::u16string expected = kGaedara + u" " + kYanawa + u" " + kKaa + u" " + kMama + u" ok";
    for (const bool windowsBlocked : {false, true}) {
        SCOPED_TRACE(windowsBlocked ? "windows blocked" : "windows idle");
        sim::SetAppText(u"");
        WindowQueue windows;
        SetHookReports(&windows);
        smart::SetFileJobRunner([&](std::function<void()> job) { windows.jobs.push_back(std::move(job)); });
        const auto windowsTurn = [&] {
            if (!windowsBlocked) windows.RunAll();
        };
        // Between events the hook's own loop refreshes smart typing.
        const auto key = [&](std::uint32_t scan) {
            Key(scan);
            Pump();
            windowsTurn();
        };
        for (char16_t c : std::u16string(u"gedara ")) key(sim::ScanCodeFor(c));
        CtrlKey(u'2');  // learned: the user's words file is due
        Pump();
        windowsTurn();
        for (char16_t c : std::u16string(u"yanawa kaa mama ")) key(sim::ScanCodeFor(c));
        key(sim::kScanScrollLock);  // to English, the tray icon is due
        for (char16_t c : std::u16string(u"ok")) key(sim::ScanCodeFor(c));

        EXPECT_TEXT(sim::AppText(), expected);
        EXPECT_EQ(Exists("userwords.txt"), !windowsBlocked);
        EXPECT_EQ(sim::TrayIcon() == u"en", !windowsBlocked);
        windows.RunAll();  // the windows get their turn at last
        EXPECT_TEXT(sim::AppText(), expected);
        EXPECT_EQ(ReadFile("userwords.txt"), "\xE0\xB6\x9C\xE0\xB7\x90\xE0\xB6\xAF\xE0\xB6\xBB\t1\tgedara\n");
        EXPECT_EQ(sim::TrayIcon(), u"en");
        EXPECT_FALSE(sim::HelperBarVisible());
        key(sim::kScanScrollLock);  // back to Sinhala for the next round
        windows.RunAll();
        smart::ForgetUserWords();
        windows.RunAll();
        smart::SetFileJobRunner(nullptr);
        SetHookReports(&WindowWork());
    }
}
