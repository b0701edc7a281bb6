// The typing session's step on its own: keys go in, edits come out, and the
// desktop sees nothing until the hook applies them.
#include <string>
#include <vector>

#include "base/Failures.h"
#include "input/KeyStep.h"
#include "input/KeyboardHook.h"
#include "input/TypingState.h"
#include "tests/unit/TestSupport.h"

namespace {

using testing_support::CodePoints;
using testing_support::FreshDesktop;
using testing_support::kWorkedExample;

std::string Describe(const KeyEdit& edit) {
    std::string out = edit.swallow ? "swallow" : "pass";
    for (std::size_t i = 0; i < edit.size; ++i) {
        const OutputStep& step = edit.steps[i];
        switch (step.kind) {
            case OutputStep::Kind::Erase:
                out += ", erase " + std::to_string(step.count);
                break;
            case OutputStep::Kind::Text:
                out += ", text " + CodePoints(std::u16string(step.text)) + " counted " + std::to_string(step.counted);
                break;
            case OutputStep::Kind::Paste:
                out += ", paste " + CodePoints(std::u16string(step.text));
                break;
            case OutputStep::Kind::Key:
                out += ", key " + std::to_string(step.virtualKey) + "/" + std::to_string(step.keyFlags);
                break;
            case OutputStep::Kind::KeyAgain:
                out += ", again " + std::to_string(step.event.vkCode);
                break;
            case OutputStep::Kind::Joiner:
                out += ", joiner";
                break;
            case OutputStep::Kind::SaveClipboard:
                out += ", save clipboard";
                break;
            case OutputStep::Kind::RestoreClipboard:
                out += ", restore clipboard";
                break;
        }
    }
    return out;
}

// The text a key gives, as the desktop would say it (US layout).
std::u16string KeyText(std::uint32_t vk) {
    if (vk >= 'A' && vk <= 'Z') return std::u16string(1, static_cast<char16_t>(vk - 'A' + 'a'));
    if (vk == 0xBA) return u";";
    if (vk == '1') return u"1";
    return u"";
}
bool NothingHeld(std::uint32_t) { return false; }

class KeyStep : public FreshDesktop {
protected:
    // The key in the hook's session. `capacity`: how many steps the edit
    // takes before Add throws.
    static std::string Step(std::uint32_t vk, std::uint32_t flags = 0,
                            std::size_t capacity = KeyEdit::kMaxSteps) {
        return StepIn(HookSession(), vk, flags, capacity);
    }
    static std::string StepIn(TypingSession& session, std::uint32_t vk, std::uint32_t flags = 0,
                              std::size_t capacity = KeyEdit::kMaxSteps) {
        platform::KeyHookEvent event;
        event.vkCode = vk;
        event.flags = flags;
        KeyFacts facts;
        facts.window = 1;
        facts.virtualKey = vk;
        facts.keyText = KeyText;
        facts.readModifiers = [](TypingSession& s) { ReadModifiers(s, NothingHeld); };
        KeyEdit edit;
        edit.capacity = capacity;
        StepKey(session, event, facts, edit);
        return Describe(edit);
    }
};

// The step works on the session it is given: a word typed in another
// session neither ends nor changes the hook's word, nor the other way round.
TEST_F(KeyStep, TheStepKeepsTheSessionItIsGiven) {
    TypeWithRules(kWorkedExample);
    TypingSession other;
    other.options = HookSession().options;
    other.sinhalaMode = true;
    EXPECT_EQ(Step('K'), "swallow, text U+0D9A U+0DCA counted 2");
    EXPECT_EQ(StepIn(other, 'K'), "swallow, text U+0D9A U+0DCA counted 2");  // no erase: a word of its own
    EXPECT_EQ(StepIn(other, 'A'), "swallow, erase 2, text U+0D9A counted 1");
    EXPECT_EQ(other.syllable.letters, u"ka");
    EXPECT_EQ(HookSession().syllable.letters, u"k");
    EXPECT_EQ(Step(' '), "pass");  // the hook's word ends
    EXPECT_TRUE(HookSession().syllable.letters.empty());
    EXPECT_EQ(StepIn(other, 'A'), "swallow, erase 1, text U+0D9A U+0DCF counted 2");  // the other's goes on
}

// Smart typing's word is the session's too: a letter taken back in one
// session takes nothing of the other's word, and an emptied word in one
// leaves the other open.
TEST_F(KeyStep, SmartTypingKeepsTheWordOfTheSessionItIsGiven) {
    TypeWithRules(kWorkedExample);
    HookSession().options.smartTyping = true;
    TypingSession other;
    other.options = HookSession().options;
    other.sinhalaMode = true;
    EXPECT_EQ(Step('K'), "swallow, text U+0D9A U+0DCA counted 2");
    EXPECT_EQ(StepIn(other, 'K'), "swallow, text U+0D9A U+0DCA counted 2");
    EXPECT_EQ(StepIn(other, 'A'), "swallow, erase 2, text U+0D9A counted 1");
    EXPECT_EQ(other.smart.word.latin, u"ka");
    EXPECT_EQ(HookSession().smart.word.latin, u"k");
    EXPECT_EQ(StepIn(other, 8), "swallow, text U+0DCA counted 1");  // back to k: the virama added
    EXPECT_EQ(other.smart.word.latin, u"k");
    EXPECT_EQ(other.smart.trail, u"\u0D9A\u0DCA");
    EXPECT_EQ(Step(8), "swallow, erase 2");  // the hook's word is emptied
    EXPECT_FALSE(HookSession().smart.word.open);
    EXPECT_TRUE(other.smart.word.open);
    EXPECT_EQ(HookSession().smart.trail, u"");
    EXPECT_EQ(other.smart.trail, u"\u0D9A\u0DCA");
}

// The options are the session's too: each session types with the engine and
// the smart typing option it holds.
TEST_F(KeyStep, TheStepReadsTheOptionsOfTheSessionItIsGiven) {
    TypeWithRules(kWorkedExample);
    HookSession().options.smartTyping = true;
    TypingSession other;
    other.options = HookSession().options;
    other.options.smartTyping = false;
    other.options.record.OutputEngine = 0;  // no engine: nothing of its text is counted as arriving
    other.sinhalaMode = true;
    EXPECT_EQ(Step('K'), "swallow, text U+0D9A U+0DCA counted 2");
    EXPECT_EQ(StepIn(other, 'K'), "swallow, text U+0D9A U+0DCA counted 0");
    EXPECT_EQ(Step(8), "swallow, erase 2");  // smart typing takes the word's letter back
    EXPECT_EQ(StepIn(other, 8), "pass");     // an ordinary Backspace
}

// Each row's key follows the row before it in the same session.
TEST_F(KeyStep, AKeyGoesInAndItsEditComesOutWithNothingSent) {
    WriteFile("smileys.txt", ";k,3\n");
    TypeWithRules(kWorkedExample);
    sim::ClearEvents();
    HookSession().options.record.OutputEngine = 2;
    const struct {
        std::uint32_t vk;
        std::uint32_t flags;
        const char* edit;
    } rows[] = {
        {'K', 0, "swallow, text U+0D9A U+0DCA counted 2"},
        {'K', 0x80, "pass"},  // the release
        {'A', 0, "swallow, erase 2, text U+0D9A counted 1"},
        {'A', 0, "swallow, erase 1, text U+0D9A U+0DCF counted 2"},
        {'X', 0, "swallow, joiner"},
        {'1', 0, "pass"},  // a digit reaches the application itself
        {0xBA, 0, "pass"},
        {'K', 0, "swallow, text U+0D9A U+0DCA counted 2, erase 3, paste U+003B U+006B"},  // ;k is a smiley
        {145, 0, "pass, restore clipboard"},  // Scroll Lock: English
        {'K', 0, "pass"},
        {145, 0, "pass, save clipboard"},  // and Sinhala again
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.edit);
        EXPECT_EQ(Step(row.vk, row.flags), row.edit);
    }
    EXPECT_TRUE(sim::Events().empty());
    EXPECT_TEXT(sim::AppText(), u"");

    // Without an engine nothing is counted as arriving, and nothing is erased
    // for it next.
    HookSession().options.record.OutputEngine = 0;
    EXPECT_EQ(Step('K'), "swallow, text U+0D9A U+0DCA counted 0");
    EXPECT_EQ(Step('A'), "swallow, text U+0D9A counted 0");
}

// A clipboard that refuses a letter's paste: the text never arrived, so the
// smiley it completed, decided on that text being there, is not sent, and
// nothing of the user's text is erased for it.
TEST_F(KeyStep, ARefusedPasteDropsTheRestOfTheKeysEdit) {
    WriteFile("smileys.txt", ":k,3\n");
    TypeWithRules(kWorkedExample);
    HookSession().options.record.OutputEngine = 2;
    sim::SetAppText(u"user ");
    sim::SetClipboardFails(true);
    sim::Type(u":k");
    EXPECT_EQ(sim::Beeps(), 1);
    EXPECT_TEXT(sim::AppText(), u"user :");
    sim::SetClipboardFails(false);
    sim::Type(u"a");
    EXPECT_TEXT(sim::AppText(), u"user :\u0D85");
}

// A step that throws halfway (here: its edit is full after the erase) sends
// nothing of the key's edit, not the erase alone, which would take our text
// with nothing in its place. The key goes to the application as typed, the
// failure is counted, and the word ends: the next letter erases nothing
// before it.
TEST_F(KeyStep, AThrowInsideAStepSendsNothingOfThatKeysEdit) {
    WriteFile("smileys.txt", ";k,3\n");
    TypeWithRules(kWorkedExample);
    HookSession().options.record.OutputEngine = 1;
    ResetFailureCounts();
    EXPECT_EQ(Step('K'), "swallow, text U+0D9A U+0DCA counted 2");
    EXPECT_EQ(Step('A', 0, 1), "pass");  // its edit would be: erase 2, text ක
    EXPECT_EQ(FailureCount(Failure::KeyStep), 1u);
    EXPECT_EQ(Step('K'), "swallow, text U+0D9A U+0DCA counted 2");  // a new word: no erase

    // A smiley's erase that cannot be added after the letter's text: the
    // letter's text does not go alone either.
    EXPECT_EQ(Step(0xBA), "pass");
    EXPECT_EQ(Step('K', 0, 1), "pass");  // would be: text ක්, erase 3, paste ;k
    EXPECT_EQ(FailureCount(Failure::KeyStep), 2u);
    EXPECT_TRUE(sim::Events().empty());
}

}  // namespace
