// The output engines on the simulated desktop: the exact events they
// synthesize (every field), what the application shows afterwards, and the
// clipboard's part in it.
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "input/Output.h"
#include "tests/unit/TestSupport.h"

namespace {

using testing_support::FreshDesktop;
using testing_support::Units;
using Api = sim::Event::Api;

constexpr std::uint16_t kScanBackspace = 0x0E;  // US layout
constexpr std::uint32_t kStartTick = 1000;      // a fresh desktop's tick count

sim::Event Input(std::uint16_t vk, std::uint16_t scan, std::uint32_t flags, std::uint32_t time = kStartTick) {
    return {Api::SendInput, vk, scan, flags, time, 111};
}
sim::Event Unicode(char16_t unit, std::uint32_t time = kStartTick) { return Input(0, unit, 4, time); }
sim::Event Keybd(std::uint16_t vk, std::uint32_t flags, std::uint16_t scan = 0) {
    return {Api::KeybdEvent, vk, scan, flags, 0, 111};
}

// Shift releases (only while Shift is held), then Ctrl+V.
const std::vector<sim::Event> kShiftReleases = {Keybd(161, 2), Keybd(160, 2)};
const std::vector<sim::Event> kCtrlV = {Keybd(162, 1), Keybd(86, 0), Keybd(86, 3), Keybd(162, 3)};

std::vector<sim::Event> Join(std::vector<sim::Event> a, const std::vector<sim::Event>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One line per event, every field, so that a mismatch reads plainly.
std::vector<std::string> Describe(const std::vector<sim::Event>& events) {
    std::vector<std::string> lines;
    for (const auto& e : events) {
        char line[128];
        std::snprintf(line, sizeof line, "%s vk=%u scan=%u flags=%u time=%u extra=%lu",
                      e.api == Api::SendInput ? "SendInput" : "keybd_event", unsigned(e.vk), unsigned(e.scan),
                      unsigned(e.flags), unsigned(e.time), static_cast<unsigned long>(e.extraInfo));
        lines.push_back(line);
    }
    return lines;
}

#define EXPECT_EVENTS(expected) EXPECT_EQ(Describe(sim::Events()), Describe(expected))

std::u16string Repeat(std::u16string_view piece, int times) {
    std::u16string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

class OutputEngines : public FreshDesktop {};

// ---- EraseChars ----

struct EraseCase {
    int count;
    const char16_t* after;  // the application's text "abcdef" after erasing
};

void PrintTo(const EraseCase& c, std::ostream* os) { *os << "count " << c.count; }

class EraseCharsTest : public FreshDesktop, public ::testing::WithParamInterface<EraseCase> {};

TEST_P(EraseCharsTest, SendsOneBackspacePressAndReleasePerCharacter) {
    const EraseCase c = GetParam();
    sim::SetAppText(u"abcdef");
    EraseChars(c.count);

    std::vector<sim::Event> expected;
    for (int i = 0; i < c.count; ++i) {
        expected.push_back(Input(8, kScanBackspace, 0));
        expected.push_back(Input(8, kScanBackspace, 2));
    }
    EXPECT_EVENTS(expected);
    EXPECT_TEXT(sim::AppText(), c.after);
}

INSTANTIATE_TEST_SUITE_P(Counts, EraseCharsTest,
                         ::testing::Values(EraseCase{-3, u"abcdef"}, EraseCase{0, u"abcdef"},
                                           EraseCase{1, u"abcde"}, EraseCase{3, u"abc"},
                                           EraseCase{8, u""}));

// ---- SendKeyInput ----

struct KeyInputCase {
    std::int32_t code;
    bool keyUp;
    sim::Event expected;  // time filled in by the test
};

TEST_F(OutputEngines, SendKeyInputFillsOneRecordPerCall) {
    const KeyInputCase cases[] = {
        // Unicode events: always a press, whatever the key-up argument.
        {8205, true, Unicode(8205)},
        {8205, false, Unicode(8205)},
        {256, false, Unicode(256)},
        {0xDE00, true, Unicode(0xDE00)},
        // Virtual keys: scan code from the layout, key-up as flag 2.
        {8, true, Input(8, kScanBackspace, 2)},
        {8, false, Input(8, kScanBackspace, 0)},
        {'A', false, Input('A', 0x1E, 0)},
        {0xFF, true, Input(0xFF, 0, 2)},  // no scan code in the layout
    };
    std::uint32_t tick = kStartTick;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "code " << c.code << (c.keyUp ? " up" : " down"));
        sim::ClearEvents();
        platform::SleepMs(7);  // the record's time is the tick count at sending
        tick += 7;
        SendKeyInput(c.code, c.keyUp);
        sim::Event expected = c.expected;
        expected.time = tick;
        EXPECT_EVENTS(std::vector<sim::Event>{expected});
    }
}

TEST_F(OutputEngines, SendKeyInputOfTheJoinerReachesTheApplicationOnce) {
    sim::SetAppText(u"\u0D9A\u0DCA");
    SendKeyInput(8205, true);
    EXPECT_TEXT(sim::AppText(), u"\u0D9A\u0DCA\u200D");
}

TEST_F(OutputEngines, SendKeybdEventMarksTheEvent) {
    SendKeybdEvent(65, 30, 3);
    EXPECT_EVENTS(std::vector<sim::Event>{Keybd(65, 3, 30)});
}

// ---- SendUnicodeText ----

struct UnicodeTextCase {
    const char* name;
    std::u16string text;
    bool pasted;  // false: one Unicode press per code unit
};

void PrintTo(const UnicodeTextCase& c, std::ostream* os) { *os << c.name; }

class SendUnicodeTextTest : public FreshDesktop, public ::testing::WithParamInterface<UnicodeTextCase> {};

TEST_P(SendUnicodeTextTest, DeliversTheTextExactlyOnce) {
    const UnicodeTextCase& c = GetParam();
    sim::SetAppText(u"x");
    sim::SetClipboard(u"user's text");
    SendUnicodeText(c.text);

    std::vector<sim::Event> expected;
    if (c.pasted) {
        expected = kCtrlV;
    } else {
        for (char16_t unit : c.text) expected.push_back(Unicode(unit));
    }
    EXPECT_EVENTS(expected);
    EXPECT_TEXT(sim::AppText(), u"x" + c.text);
    EXPECT_TEXT(sim::Clipboard(), c.pasted ? c.text : u"user's text");
    EXPECT_EQ(sim::TotalSleepMs(), 0u);
    EXPECT_EQ(sim::Beeps(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SendUnicodeTextTest,
    ::testing::Values(
        // ක්‍ : three Sinhala code units
        UnicodeTextCase{"Sinhala", Units({0x0D9A, 0x0DCA, 0x200D}), false},
        UnicodeTextCase{"AllAscii", u"abc", true},
        UnicodeTextCase{"Unit256IsLow", Units({0x0100}), true},
        UnicodeTextCase{"Unit257IsHigh", Units({0x0101}), false},
        // කa ා : one low unit among high ones -> pasted whole, no presses
        UnicodeTextCase{"MixedHighFirst", Units({0x0D9A, u'a', 0x0DCF}), true},
        UnicodeTextCase{"MixedLowLast", Units({0x0D9A, 0x0DCF, u' '}), true},
        // U+1F600 as its two surrogate halves, each its own press
        UnicodeTextCase{"SurrogatePair", Units({0xD83D, 0xDE00}), false},
        UnicodeTextCase{"TwelveHighUnits", Repeat(u"\u0D9A", 12), false},
        // ශ්‍රී repeated: 25 code units, all sent
        UnicodeTextCase{"FiveConjuncts", Repeat(u"\u0DC1\u0DCA\u200D\u0DBB\u0DD3", 5), false},
        UnicodeTextCase{"LongMixed", Repeat(u"\u0D9A", 14) + u"!", true}),
    [](const ::testing::TestParamInfo<UnicodeTextCase>& info) { return std::string(info.param.name); });

TEST_F(OutputEngines, SendUnicodeTextOfNothingSendsNothing) {
    sim::SetClipboard(u"user's text");
    SendUnicodeText(u"");
    EXPECT_TRUE(sim::Events().empty());
    EXPECT_TEXT(sim::Clipboard(), u"user's text");
    EXPECT_EQ(sim::TotalSleepMs(), 0u);
}

// ---- PasteText ----

// Watches the synthesized events go by and notes what the program's state
// and the clipboard were at the moment of each.
struct Sighting {
    std::uint32_t vk, flags, time;
    bool shiftDown;
    std::u16string clipboard;
};
std::vector<Sighting> g_sightings;

int WatchingHook(int, std::uintptr_t, const platform::KeyHookEvent* e) {
    g_sightings.push_back({e->vkCode, e->flags, e->time, HookSession().shiftDown, sim::Clipboard()});
    return 0;
}

// The application sees Shift let go of; the session's Shift stays what the
// user holds, all along (a release the user makes meanwhile is theirs).
TEST_F(OutputEngines, PasteTextWithShiftHeldReleasesShiftForTheApplicationOnly) {
    g_sightings.clear();
    platform::SetKeyboardHook(WatchingHook);
    HookSession().shiftDown = true;
    sim::SetAppText(u"x");
    sim::SetClipboard(u"old");

    PasteText(u"\u0D9A:)");

    EXPECT_EVENTS(Join(kShiftReleases, kCtrlV));
    EXPECT_TRUE(HookSession().shiftDown);
    EXPECT_TEXT(sim::AppText(), u"x\u0D9A:)");
    EXPECT_TEXT(sim::Clipboard(), u"\u0D9A:)");  // the pasted text stays
    EXPECT_EQ(sim::Beeps(), 0);

    // Shift is released before the clipboard changes; Ctrl+V follows the new
    // clipboard at once (nothing sleeps), and the user's Shift is held all
    // along.
    ASSERT_EQ(g_sightings.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(g_sightings[i].shiftDown);
        EXPECT_TEXT(g_sightings[i].clipboard, i < 2 ? u"old" : u"\u0D9A:)");
    }
    EXPECT_EQ(sim::TotalSleepMs(), 0u);
}

TEST_F(OutputEngines, PasteTextWithoutShiftSendsOnlyCtrlV) {
    sim::SetAppText(u"x");
    PasteText(u"abc");
    EXPECT_EVENTS(kCtrlV);
    EXPECT_FALSE(HookSession().shiftDown);
    EXPECT_TEXT(sim::AppText(), u"xabc");
    EXPECT_EQ(sim::TotalSleepMs(), 0u);
}

TEST_F(OutputEngines, PasteTextOfNothingStillEmptiesTheClipboardAndPastes) {
    sim::SetClipboard(u"old");
    sim::SetAppText(u"x");
    PasteText(u"");
    EXPECT_EVENTS(kCtrlV);
    EXPECT_TEXT(sim::Clipboard(), u"");
    EXPECT_TEXT(sim::AppText(), u"x");
}

// ---- OutputText ----

TEST_F(OutputEngines, OutputTextUsesTheEngineTheSettingsName) {
    const std::u16string text = Units({0x0D9A, 0x0DCF});  // කා
    const struct {
        std::uint8_t engine;
        std::vector<sim::Event> expected;
        bool shown;
    } cases[] = {
        {0, {}, false},
        {1, {Unicode(0x0D9A), Unicode(0x0DCF)}, true},
        {2, kCtrlV, true},
        {3, {}, false},
        {255, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "engine " << int(c.engine));
        sim::Reset();
        OutputText(text, c.engine);
        EXPECT_EVENTS(c.expected);
        EXPECT_TEXT(sim::AppText(), c.shown ? text : u"");
    }
}

// ---- clipboard failures: a beep and nothing else ----

TEST_F(OutputEngines, PasteTextWithoutAClipboardBeepsAndLeavesShiftReleasedForTheApplication) {
    sim::SetClipboard(u"old");
    sim::SetClipboardFails(true);
    sim::SetAppText(u"x");
    HookSession().shiftDown = true;

    PasteText(u"abc");

    EXPECT_EVENTS(kShiftReleases);  // no Ctrl+V
    EXPECT_TRUE(HookSession().shiftDown);         // the user still holds it
    EXPECT_EQ(sim::Beeps(), 1);
    EXPECT_EQ(sim::TotalSleepMs(), 0u);
    EXPECT_TRUE(sim::Messages().empty());
    EXPECT_TEXT(sim::AppText(), u"x");
    EXPECT_TEXT(sim::Clipboard(), u"old");
}

TEST_F(OutputEngines, EveryPastingPathBeepsOnceWhenTheClipboardFails) {
    const struct {
        const char* name;
        void (*send)();
    } paths[] = {
        {"PasteText", [] { PasteText(u"abc"); }},
        {"SendUnicodeText", [] { SendUnicodeText(u"abc"); }},
        {"OutputText engine 2", [] { OutputText(Units({0x0D9A}), 2); }},
    };
    for (const auto& p : paths) {
        SCOPED_TRACE(p.name);
        sim::Reset();
        sim::SetClipboardFails(true);
        p.send();
        EXPECT_TRUE(sim::Events().empty());
        EXPECT_EQ(sim::Beeps(), 1);
        EXPECT_TRUE(sim::Messages().empty());
        EXPECT_TEXT(sim::AppText(), u"");
    }
}

TEST_F(OutputEngines, SaveAndRestoreBeepWhenTheClipboardFails) {
    sim::SetClipboard(u"user's");
    sim::SetClipboardFails(true);
    SaveClipboardText();
    EXPECT_TEXT(SavedClipboardText(), u"");
    EXPECT_EQ(sim::Beeps(), 1);

    sim::SetClipboardFails(false);
    PasteText(u"ours");
    sim::RunMessageLoop();  // the application has read it
    sim::ClearEvents();
    sim::SetClipboardFails(true);
    RestoreClipboardText();
    EXPECT_TEXT(sim::Clipboard(), u"ours");
    EXPECT_EQ(sim::Beeps(), 2);
    EXPECT_TRUE(sim::Events().empty());
    EXPECT_TRUE(sim::Messages().empty());
}

// A paste that had to wait was promised to the application: should the
// clipboard refuse it when its turn comes, its text goes as key presses, so
// that what the next letter erases is still ours.
TEST_F(OutputEngines, AWaitingPasteTheClipboardRefusesIsTypedInstead) {
    sim::SetApplicationReadsLate(true);
    EXPECT_TRUE(PasteText(u"ab"));
    EXPECT_TRUE(PasteText(u"c\u0D9A"));  // waits for "ab" to be read
    EXPECT_EQ(sim::Events().size(), 4u);  // only the first Ctrl+V
    sim::SetClipboardFails(true);
    sim::ApplicationCatchesUp();
    EXPECT_TEXT(sim::AppText(), u"abc\u0D9A");
    EXPECT_EVENTS(Join(Join(kCtrlV, {Unicode(u'c')}), {Unicode(0x0D9A)}));
}

// ---- SaveClipboardText / RestoreClipboardText ----

TEST_F(OutputEngines, RestoreBringsBackTheTextSavedBeforePasting) {
    sim::SetClipboard(u"user's text");
    SaveClipboardText();
    EXPECT_TEXT(SavedClipboardText(), u"user's text");

    PasteText(u"\u0D9A");
    EXPECT_TEXT(sim::Clipboard(), u"\u0D9A");

    sim::RunMessageLoop();
    sim::ClearEvents();
    RestoreClipboardText();
    EXPECT_TEXT(sim::Clipboard(), u"user's text");
    EXPECT_TRUE(sim::Events().empty());
    EXPECT_EQ(sim::Beeps(), 0);
}

TEST_F(OutputEngines, AnEmptyClipboardIsSavedAndRestoredAsEmptyText) {
    sim::SetClipboard(u"stale");
    SaveClipboardText();
    EXPECT_TEXT(SavedClipboardText(), u"stale");
    sim::SetClipboard(u"");
    SaveClipboardText();  // a clipboard that holds no text
    EXPECT_TEXT(SavedClipboardText(), u"");
    PasteText(u"pasted");
    sim::RunMessageLoop();
    RestoreClipboardText();
    EXPECT_TEXT(sim::Clipboard(), u"");
    EXPECT_EQ(sim::Beeps(), 0);
}

}  // namespace
