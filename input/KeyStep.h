// One key of the typing session: the key goes in with what the desktop says
// about it, and the edit for the application comes out. The step decides and
// keeps the session's state; it sends nothing and calls nothing of the
// desktop itself. The keyboard hook reads the facts, runs the step and
// applies its edit through the output engine (KeyboardHook.cpp).
//
// The step counts the text its edit leaves in the application as the output
// engine will deliver it (the word's ledger, smart typing's view of the
// word), and later decisions for the same key read that count (a smiley
// after a letter's text, a mark after a word's replacement). Only one thing
// can fall short of it: a clipboard that refuses a paste when it is made.
// The applier then takes the text that never arrived off the count and drops
// the rest of the key's edit, which was decided on the text being there.
//
// Reports for the program's windows (language, helper bar, suggestions, a
// captured key code) go through HookReports, which only posts them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "input/SmartTyping.h"
#include "platform/platform.h"

struct TypingSession;

// What the desktop says about a key, read by the hook before the step. The
// two readers are asked only when the step needs them: reading a key's text
// changes the desktop's dead-key state, so it is read only for keys that may
// type in Sinhala mode; Shift, Ctrl, Alt and the Windows keys are read afresh
// when Sinhala mode goes on, as the application will have them for the keys
// that follow (the desktop's, and the user's keys still waiting in the
// output queue on top).
struct KeyFacts {
    platform::WindowHandle window = 0;  // the foreground window
    std::uint32_t virtualKey = 0;       // the key's scan code mapped to its virtual key
    std::u16string (*keyText)(std::uint32_t virtualKey) = nullptr;
    void (*readModifiers)(TypingSession& session) = nullptr;
    // A letter's edit erases only what differs from the syllable's text
    // before: the option is on, and nothing of ours is on its way to the
    // application (a paste unread, output queued or held), so that our text
    // before the caret is there as sent.
    bool eraseOnlyWhatDiffers = false;
};

// One thing the application is sent, in order.
struct OutputStep {
    enum class Kind : std::uint8_t {
        Erase,             // `count` Backspaces
        Text,              // `text` through the chosen engine
        Paste,             // `text` pasted (a smiley)
        Key,               // a key press or release of ours: `virtualKey`, `keyFlags`
        KeyAgain,          // the user's key `event` sent again as ours (`virtualKey` when it names none)
        Joiner,            // ZERO WIDTH JOINER as a Unicode key press
        SaveClipboard,     // the user's clipboard kept (Sinhala mode goes on)
        RestoreClipboard,  // and given back (Sinhala mode off, the user pastes)
    };
    Kind kind = Kind::Erase;
    std::int32_t count = 0;
    std::u16string_view text;
    // Text and Paste: how many of its characters the step counted as
    // arriving; the text ends the syllable's match (the syllable's pending
    // count is set by it); smart typing's view of the word counted it; a text
    // the engine refuses goes as Unicode key presses instead (a word's
    // replacement: what it replaces is erased already).
    std::int32_t counted = 0;
    bool ofSyllable = false;
    bool ofSmartWord = false;
    bool orAsKeys = false;
    std::uint32_t virtualKey = 0;
    std::uint16_t keyFlags = 0;
    platform::KeyHookEvent event;
};

// The step's answer to one key: let it through or swallow it, and what the
// application is sent first. At most a language switch's, a smiley's and a
// letter's or a word's edit go out for one key.
struct KeyEdit {
    static constexpr std::size_t kMaxSteps = 16;
    bool swallow = false;
    // Add throws past this many steps (at most kMaxSteps; tests lower it to
    // make a step fail halfway).
    std::size_t capacity = kMaxSteps;
    std::array<OutputStep, kMaxSteps> steps;
    std::size_t size = 0;
    // Texts the step made itself (a word's replacement): the steps view them.
    std::array<std::u16string, 2> texts;
    std::size_t textCount = 0;

    OutputStep& Add(OutputStep::Kind kind);
    std::u16string_view Keep(std::u16string text);
    void Clear() noexcept;
};

// Why a word ends.
enum class WordEnd {
    // Smart typing has finished the word itself, or has nothing to finish:
    // Space, Enter, Tab, a mark or a digit typed, Backspace, a key's release,
    // a candidate picked.
    Finished,
    // Its text may have changed or moved out of reach behind our back: the
    // smart word is left as typed, with nothing to undo or pick.
    Click,
    Shortcut,        // a key with Ctrl, Alt or a Windows key held
    OtherKey,        // a caret key, Delete, Escape, a function key, another program's key
    WindowChange,    // a key pressed in another window than the word's
    HookReinstall,   // keys may have gone by unseen
    LanguageSwitch,  // Sinhala mode off finishes the word first
    Smiley,          // the word's keys became a smiley
    // The joiner typed inside the word: the user types the rules' own scheme.
    // The smart word is left as typed, but the joiner is text of our own, so
    // the smiley history and the count of our text go on.
    Joiner,
};

// The one place where a word ends: the session's syllable, smiley history
// and count of what the word's keys left in the application. No later erase,
// of a letter or of a smiley, reaches the text before this point.
void EndWord(TypingSession& session, WordEnd reason);

// The step for one key event of the desktop, in `session`, which it keeps;
// `edit` is cleared first. The edit is whole or empty: a step that fails
// halfway (it threw) leaves it empty, lets the key through, ends the word
// and counts the failure (Failure::KeyStep). The same holds for the switch
// and a pick.
void StepKey(TypingSession& session, const platform::KeyHookEvent& event, const KeyFacts& facts,
             KeyEdit& edit) noexcept;
// Scroll Lock's switch, from the tray icon's menu.
void StepLanguageSwitch(TypingSession& session, const KeyFacts& facts, KeyEdit& edit) noexcept;
// A click on the helper bar's candidate `index` (0-based), as Ctrl+1 to
// Ctrl+6 pick; false when it picked nothing (see smart::Pick).
bool StepBarPick(TypingSession& session, std::size_t index, KeyEdit& edit) noexcept;

// A paste of `counted` characters the step counted fell short: nothing of it
// arrived. The session's count of our text and its syllable forget it.
void NoteRefusedText(TypingSession& session, const OutputStep& step);

// Shift, Ctrl, Alt and the Windows keys as the desktop has them now, for when
// the hook may have missed their presses or releases, into the session.
void ReadModifiers(TypingSession& session, bool (*keyIsDown)(std::uint32_t virtualKey));
// A key event's press or release of Shift, Ctrl, Alt or a Windows key (`vk`,
// the virtual key its scan code maps to) into the session: true for Shift.
bool NoteModifierKey(TypingSession& session, const platform::KeyHookEvent& event, std::uint32_t vk);

// Sinhala mode with the helper on: the helper bar shows.
bool HelperBarWanted(const TypingSession& session);

// With `shifted` set, a one-character text that is one of the unshifted
// punctuation keys (and 6, 0) becomes its shifted character; anything else
// comes back unchanged.
std::u16string ApplyShiftMap(const std::u16string& text, bool shifted);
