// The typing session's step for one key: the matcher, the smiley detection
// and smart typing decide; what they ask of the application is written into
// the key's edit, in order, and counted as it will arrive.
#include "input/KeyStep.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

#include "base/Failures.h"
#include "engine/Global.h"
#include "engine/Matcher.h"
#include "engine/Smileys.h"
#include "engine/Suggestions.h"
#include "engine/TextHelpers.h"
#include "input/HookReports.h"
#include "input/Settings.h"
#include "input/TypingState.h"
#include "input/WindowLanguages.h"

namespace {

// Virtual keys.
constexpr std::uint32_t kVkBack = 8;
constexpr std::uint32_t kVkTab = 9;
constexpr std::uint32_t kVkReturn = 13;
constexpr std::uint32_t kVkShift = 16;
constexpr std::uint32_t kVkControl = 17;
constexpr std::uint32_t kVkMenu = 18;
constexpr std::uint32_t kVkCapsLock = 20;
constexpr std::uint32_t kVkSpace = 32;
constexpr std::uint32_t kVkInsert = 45;
constexpr std::uint32_t kVkA = 65;
constexpr std::uint32_t kVkV = 86;
constexpr std::uint32_t kVkX = 88;
constexpr std::uint32_t kVkZ = 90;
constexpr std::uint32_t kVkLeftWindows = 91;
constexpr std::uint32_t kVkRightWindows = 92;
constexpr std::uint32_t kVkNumLock = 144;
constexpr std::uint32_t kVkScrollLock = 145;
constexpr std::uint8_t kVkLeftShift = 160;
constexpr std::uint8_t kVkLeftControl = 162;
constexpr std::uint8_t kVkRightControl = 163;

// Scan codes of the left and right Shift keys.
constexpr std::uint32_t kScanLeftShift = 42;
constexpr std::uint32_t kScanRightShift = 54;

// The hook's flags as a whole: a plain press, a press of an extended key.
// Every other value (release, injected, Alt held) is no press here.
constexpr std::uint32_t kPlainPress = 0;
constexpr std::uint32_t kExtendedPress = 1;
constexpr std::uint32_t kFlagExtended = 0x01;
constexpr std::uint32_t kFlagAltDown = 0x20;
constexpr std::uint32_t kFlagUp = 0x80;

// Typed character -> the character the same key gives with Shift.
constexpr std::array<std::pair<char16_t, char16_t>, 13> kShiftMap{{
    {u';', u':'},
    {u'[', u'{'},
    {u',', u'<'},
    {u'.', u'>'},
    {u'/', u'?'},
    {u'\'', u'"'},
    {u']', u'}'},
    {u'\\', u'|'},
    {u'=', u'+'},
    {u'-', u'_'},
    {u'`', u'~'},
    {u'6', u'^'},
    {u'0', u')'},
}};

// A report to the program's windows. One that cannot be handed on now is
// counted and left out: the windows catch up with the next report, and the
// key is decided as if it had gone. Any other failure inside a step fails the
// whole step (StepKey).
template <typename Part>
void Reported(Part&& part) noexcept {
    try {
        part();
    } catch (...) {
        CountFailure(Failure::KeyStepPart);
    }
}

// Upper case of a letter key's text. The letter keys give ASCII letters in
// practice; Latin-1 letters are mapped too for layouts that put them there.
std::u16string UpperCaseText(std::u16string text) {
    for (char16_t& c : text) {
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - 0x20);
        } else if (c >= 0x00E0 && c <= 0x00FE && c != 0x00F7) {
            c = static_cast<char16_t>(c - 0x20);
        } else if (c == 0x00FF) {
            c = 0x0178;
        }
    }
    return text;
}

// Lower case of a letter key's text, the inverse of UpperCaseText.
std::u16string LowerCaseText(std::u16string text) {
    for (char16_t& c : text) {
        if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c + 0x20);
        } else if (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) {
            c = static_cast<char16_t>(c + 0x20);
        } else if (c == 0x0178) {
            c = 0x00FF;
        }
    }
    return text;
}

bool IsPress(std::uint32_t flags) { return flags == kPlainPress || flags == kExtendedPress; }

// A key going down without Alt, whoever sent it (another program's
// synthesized keys included): what reaches the application as typing.
bool IsKeyDown(std::uint32_t flags) { return (flags & (kFlagUp | kFlagAltDown)) == 0; }

// Keys that change how the next key types, or nothing, but put nothing into
// the application themselves.
bool IsModifierOrLock(std::uint32_t vk) {
    return vk == kVkShift || vk == kVkControl || vk == kVkMenu || vk == kVkCapsLock || vk == kVkNumLock ||
           vk == kVkScrollLock || vk == kVkLeftWindows || vk == kVkRightWindows;
}

// Keys that type no character but may move the caret, the focus or the text
// (arrows, Home, End, Page Up/Down, Delete, Tab, Escape, function keys) end
// the word; a key that types a character ends only the syllable.
bool TypesACharacter(const std::u16string& keyText) {
    return !keyText.empty() && std::all_of(keyText.begin(), keyText.end(), [](char16_t c) { return c >= 0x20; });
}

// The one place where a syllable ends: the next letter starts a new match
// and erases nothing.
void EndSyllable(TypingSession& session) {
    session.syllable.letters.clear();
    session.syllable.pending = 0;
}

// How much of a text the chosen engine delivers: none without an engine.
std::int32_t EngineDelivers(const TypingSession& session, std::u16string_view text) {
    const std::uint8_t engine = session.options.record.OutputEngine;
    if (engine != 1 && engine != 2) return 0;
    return static_cast<std::int32_t>(DeliveredLength(text));
}

// The count of our text follows each erase and text of the edit as the step
// writes it; smart typing's view of the word follows those of the word.
void AddErase(TypingSession& session, KeyEdit& edit, std::int32_t count, bool ofSmartWord) {
    if (count <= 0) return;
    edit.Add(OutputStep::Kind::Erase).count = count;
    session.ownTextLength = std::max(0, session.ownTextLength - count);
    if (ofSmartWord) smart::NoteErased(session, count);
}

OutputStep& AddText(TypingSession& session, KeyEdit& edit, OutputStep::Kind kind, std::u16string_view text,
                    std::int32_t counted, bool ofSmartWord) {
    OutputStep& step = edit.Add(kind);
    step.text = text;
    step.counted = counted;
    step.ofSmartWord = ofSmartWord;
    session.ownTextLength += counted;
    if (ofSmartWord && counted > 0) smart::NoteSent(session, text.substr(0, static_cast<std::size_t>(counted)));
    return step;
}

// A smart typing edit, in the order WordEdit gives. A word's replacement
// always arrives: a text the engine refuses goes as key presses.
void AddWordEdit(TypingSession& session, KeyEdit& edit, smart::WordEdit word) {
    const auto addKey = [&](std::uint32_t vk, std::uint16_t flags) {
        OutputStep& step = edit.Add(OutputStep::Kind::Key);
        step.virtualKey = vk;
        step.keyFlags = flags;
    };
    if (word.letGoOfLeftCtrl) addKey(kVkLeftControl, platform::kKeyEventKeyUp);
    if (word.letGoOfRightCtrl) addKey(kVkRightControl, platform::kKeyEventKeyUp | platform::kKeyEventExtendedKey);
    AddErase(session, edit, word.erase, word.wordGoesOn);
    if (!word.text.empty()) {
        const std::u16string_view text = edit.Keep(std::move(word.text));
        const auto counted = static_cast<std::int32_t>(DeliveredLength(text));
        AddText(session, edit, OutputStep::Kind::Text, text, counted, word.wordGoesOn).orAsKeys = true;
    }
    if (word.keyAgain) {
        // A paste lets go of Shift for the application; the user still holds
        // it, and the key must come out as typed (! and not 1).
        if (session.shiftDown) addKey(kVkLeftShift, 0);
        OutputStep& step = edit.Add(OutputStep::Kind::KeyAgain);
        step.event = *word.keyAgain;
        step.virtualKey = word.keyAgainVirtualKey;
    }
    if (word.letGoOfLeftCtrl) addKey(kVkLeftControl, 0);
    if (word.letGoOfRightCtrl) addKey(kVkRightControl, platform::kKeyEventExtendedKey);
}

// Smart typing's answer to a key: true when it took the key (an edit came
// back, perhaps an empty one), which then goes out.
bool AddedWordEdit(TypingSession& session, KeyEdit& edit, std::optional<smart::WordEdit> word) {
    if (!word) return false;
    AddWordEdit(session, edit, std::move(*word));
    return true;
}

void SetLanguage(TypingSession& session, bool sinhala, const KeyFacts& facts) {
    // A switch (or the smart switch's first key in another window) ends the
    // word: what was sent for it may next be edited in English or lie in
    // another window, and the next letter must not erase anything of that.
    EndWord(session, WordEnd::LanguageSwitch);
    // Modifiers are followed only in Sinhala mode: a switch into it reads
    // them afresh, so that a Ctrl let go meanwhile does not keep typing Latin.
    if (sinhala && !session.sinhalaMode && facts.readModifiers != nullptr) facts.readModifiers(session);
    session.sinhalaMode = sinhala;
    Reported([&] { CurrentHookReports().LanguageChanged(sinhala); });
}

void ReportHelperVisibility(const TypingSession& session) {
    Reported([&] { CurrentHookReports().HelperVisibilityChanged(HelperBarWanted(session)); });
}

// With the helper on, the helper bar lists what the typed letters may become.
void ReportSuggestions(const TypingSession& session) {
    if (session.options.record.HelperEnabled != 1) return;
    Reported([&] {
        const std::u16string& letters = session.syllable.letters;
        if (!TrimText(letters).empty()) CurrentHookReports().SuggestionsText(BuildSuggestionList(letters));
    });
}

// Scroll Lock or the shifter key: switch the language and remember the
// foreground window's choice.
void ToggleLanguage(TypingSession& session, const KeyFacts& facts, KeyEdit& edit) {
    if (session.sinhalaMode) {
        // The word ends as at a Space: its replacement goes first.
        AddedWordEdit(session, edit, smart::OnLanguageOff(session));
        SetLanguage(session, false, facts);
        // Under either engine: a smiley pastes too, and only a clipboard
        // still holding our paste is given back.
        edit.Add(OutputStep::Kind::RestoreClipboard);
        RemoveWindow(facts.window);
        AddEnglishWindow(facts.window);
    } else {
        SetLanguage(session, true, facts);
        if (session.options.record.OutputEngine == 2) edit.Add(OutputStep::Kind::SaveClipboard);
        AddWindowOnce(facts.window);
        RemoveEnglishWindow(facts.window);
    }
    ReportHelperVisibility(session);
}

// Smart switch: the first plain press in another window takes that
// window's language; a window the user never switched takes the start-up
// language.
void FollowForegroundWindow(TypingSession& session, const KeyFacts& facts) {
    const bool sinhala =
        ContainsWindow(facts.window) || (session.startedInSinhala && !ContainsEnglishWindow(facts.window));
    SetLanguage(session, sinhala, facts);
    session.lastForegroundWindow = facts.window;
    ReportHelperVisibility(session);
}

// The user pastes (Ctrl+V, Shift+Insert) while our last paste is still on
// the clipboard: their own text goes back there first, so that they paste
// what they copied, not our last letter.
void BeforeUsersPaste(const TypingSession& session, std::uint32_t vk, std::uint32_t flags, KeyEdit& edit) {
    const bool ctrlV = vk == kVkV && CtrlAltDown(session) && flags == kPlainPress;  // Alt would set flags
    const bool shiftInsert = vk == kVkInsert && session.shiftDown && !CtrlAltDown(session) && IsPress(flags);
    if (ctrlV || shiftInsert) edit.Add(OutputStep::Kind::RestoreClipboard);
}

// The key's text joins the smiley history as ApplyShiftMap gives it.
void AddToSymbolHistory(TypingSession& session, const std::u16string& keyText) {
    if (session.shiftDown && keyText.size() == 1) {
        for (const auto& [typed, shiftedChar] : kShiftMap) {
            if (keyText[0] == typed) {
                session.smileyHistory += shiftedChar;
                return;
            }
        }
    }
    session.smileyHistory += keyText;
}

// One letter key's text joins the syllable; the matcher's edit goes into the
// key's edit. Only what reaches the application may be erased by the next
// letter: with no engine nothing does; a text cut short by the clipboard
// leaves only its first part. (A clipboard that refuses the text is the
// applier's to correct.)
void MatchTypedLetters(TypingSession& session, const std::u16string& typed, bool eraseOnlyWhatDiffers,
                       KeyEdit& edit) {
    const std::optional<TextEdit> match = MatchLetters(session.syllable, typed, eraseOnlyWhatDiffers);
    if (!match) return;
    const bool smartWord = session.options.smartTyping;
    AddErase(session, edit, match->erase, smartWord);
    const std::int32_t arrives = EngineDelivers(session, match->insert);
    if (!match->insert.empty())  // nothing to paste or press when an erase was all that differed
        AddText(session, edit, OutputStep::Kind::Text, match->insert, arrives, smartWord).ofSyllable = true;
    // The edit kept the start of the text before, which the new text begins with.
    const auto kept = session.syllable.pending - static_cast<std::int32_t>(match->insert.size());
    if (session.syllable.pending > 0) session.syllable.pending = kept + arrives;
}

// A smiley that ends the smiley history replaces what its keys left: erased,
// and the symbol pasted. The word ends there, its syllable too: a letter typed
// next starts afresh rather than with the smiley's last letter. True on a
// hit, whether or not the paste gets through.
bool DetectSmileyInto(TypingSession& session, KeyEdit& edit) {
    const std::optional<TextEdit> smiley = DetectSmiley(session.smileyHistory, session.ownTextLength);
    if (!smiley) return false;
    const bool smartWord = session.options.smartTyping;
    AddErase(session, edit, smiley->erase, smartWord);
    AddText(session, edit, OutputStep::Kind::Paste, smiley->insert,
            static_cast<std::int32_t>(DeliveredLength(smiley->insert)), smartWord);
    EndWord(session, WordEnd::Smiley);
    return true;
}

// The decision for one event. The final cut of the smiley history is left to
// the caller, which runs it for every event.
bool Decide(TypingSession& session, const platform::KeyHookEvent& event, const KeyFacts& facts, KeyEdit& edit) {
    constexpr bool kPass = false;
    constexpr bool kSwallow = true;
    if (event.dwExtraInfo == InjectedMarker) return kPass;  // our own output

    const std::uint32_t flags = event.flags;
    const std::uint32_t vk = facts.virtualKey;
    const bool goesDown = (flags & kFlagUp) == 0;
    if (goesDown) session.barPressSeen = false;

    if (session.keyCaptureMode) Reported([&] { CurrentHookReports().KeyCodeCaptured(static_cast<std::int32_t>(vk)); });

    // With the smart switch, the first plain press in another window takes
    // that window's language first: Scroll Lock pressed there toggles it.
    const TSettingsRec& settings = session.options.record;
    if (settings.SmartSwitch == 1 && flags == kPlainPress && facts.window != session.lastForegroundWindow) {
        FollowForegroundWindow(session, facts);
    }
    // A press in another window than the syllable's (Alt+Tab, a click, a
    // window that came up) starts afresh: the next letter's erase and a
    // smiley's erase must not reach into that window's text, and neither
    // may the replacement a switch to English gives the word.
    if (IsKeyDown(flags) && facts.window != session.window) {
        EndWord(session, WordEnd::WindowChange);
        session.window = facts.window;
    }
    if ((vk == kVkScrollLock || vk == settings.ShifterKey) && flags == kPlainPress) {
        ToggleLanguage(session, facts, edit);
    }

    if (!session.sinhalaMode) return kPass;

    const bool isShiftKey = NoteModifierKey(session, event, vk);
    const bool isModifier = isShiftKey || IsModifierOrLock(vk);

    BeforeUsersPaste(session, vk, flags, edit);

    // A shortcut reaches the application (or, with a Windows key, the
    // system) untouched. It may paste, undo, delete a word or move the caret,
    // so any key but a modifier that goes down with Ctrl, Alt or a Windows key
    // held ends the word. With smart typing, Ctrl+1 to Ctrl+6 pick a
    // candidate while there is a list, and go no further.
    if (CtrlAltDown(session) || session.windowsKeyDown || (flags & kFlagAltDown) != 0) {
        bool picked = false;
        if (goesDown && !isModifier) {
            if ((flags & kFlagAltDown) == 0 && !session.windowsKeyDown) {
                picked = AddedWordEdit(session, edit, smart::OnPickKey(session, vk));
            }
            EndWord(session, picked ? WordEnd::Finished : WordEnd::Shortcut);
        }
        return picked ? kSwallow : kPass;
    }

    // The X key sends the joiner and ends the syllable: the next letter
    // starts a new match after it and erases nothing. The word goes on in the
    // rules' own scheme: smart typing starts it afresh and leaves it as typed.
    if (vk == kVkX && flags == kPlainPress) {
        edit.Add(OutputStep::Kind::Joiner);
        static constexpr char16_t kJoiner[] = u"\u200D";
        session.ownTextLength += 1;
        smart::NoteSent(session, std::u16string_view(kJoiner, 1));
        EndWord(session, WordEnd::Joiner);
        smart::OnJoiner(session);
        return kSwallow;
    }

    // Smart typing: Backspace inside a word takes its last letter back and
    // the word goes on; its release, too, leaves the word alone.
    if (vk == kVkBack) {
        if (IsKeyDown(flags)) {
            auto result = smart::BackspaceResult::Ends;
            smart::BackspaceStep step = smart::OnBackspace(session);
            result = step.result;
            AddWordEdit(session, edit, std::move(step.edit));
            session.backspaceEditsWord = result == smart::BackspaceResult::Edited;
            if (session.backspaceEditsWord || result == smart::BackspaceResult::Emptied) return kSwallow;
        } else if (session.backspaceEditsWord && (flags & kFlagUp) != 0) {
            session.backspaceEditsWord = false;
            return kPass;
        }
    }

    // Space, Backspace and Enter end the word, pressed or released.
    if (vk == kVkSpace || vk == kVkBack || vk == kVkReturn) {
        bool swallowed = false;
        // Smart typing: the word's replacement goes before the key (a
        // Backspace has had its turn above).
        if (IsKeyDown(flags) && vk != kVkBack) {
            swallowed = AddedWordEdit(session, edit, smart::OnWordEnd(session, event, vk, vk == kVkSpace));
        }
        EndWord(session, WordEnd::Finished);
        return swallowed ? kSwallow : kPass;
    }

    std::u16string keyText;
    if (facts.keyText != nullptr) keyText = facts.keyText(vk);

    const bool isLetter = vk >= kVkA && vk <= kVkZ;
    if (isLetter && flags == kPlainPress) {
        // Only Shift makes a capital: Caps Lock is ignored in Sinhala mode.
        keyText = session.shiftDown ? UpperCaseText(std::move(keyText)) : LowerCaseText(std::move(keyText));
        AddToSymbolHistory(session, keyText);
        MatchTypedLetters(session, keyText, facts.eraseOnlyWhatDiffers, edit);
        if (!DetectSmileyInto(session, edit) && session.options.smartTyping) {
            smart::OnLetter(session, keyText);
        }
        // With smart typing the bar lists the word's candidates instead.
        if (!session.options.smartTyping) ReportSuggestions(session);
        return kSwallow;
    }

    const bool typedMark = !isLetter && flags == kPlainPress && !isShiftKey && TypesACharacter(keyText);
    if (typedMark) {
        AddToSymbolHistory(session, keyText);
        if (DetectSmileyInto(session, edit)) return kSwallow;
    }
    // A key that types (a digit, a mark, Tab) ends the smart word: its
    // replacement goes first, then the key, sent again as ours.
    bool swallowed = false;
    const bool typedEnd = typedMark || (vk == kVkTab && flags == kPlainPress);
    if (typedEnd) {
        swallowed = AddedWordEdit(session, edit, smart::OnWordEnd(session, event, vk, typedMark && keyText.size() == 1));
        // The smiley history starts again at the key: the word before it is
        // no longer the one the history saw.
        if (swallowed && typedMark) session.smileyHistory = ApplyShiftMap(keyText, session.shiftDown);
    }
    // Any other key that goes down and is no modifier ends the syllable: the
    // next letter's erase must neither take that key's character with it
    // nor hit the text at a caret it moved. A digit or a mark typed in
    // place keeps the smiley history going, and its character counts as the
    // word's own; any other key (a caret key, Delete, Tab, a function key, a
    // key another program synthesized) ends the word.
    if (IsKeyDown(flags) && !isModifier) {
        if (typedMark) {
            session.ownTextLength += static_cast<std::int32_t>(keyText.size());
            EndSyllable(session);
        } else {
            EndWord(session, typedEnd ? WordEnd::Finished : WordEnd::OtherKey);
        }
    }
    return swallowed ? kSwallow : kPass;
}

// Keeps the smiley history to the longest smiley.
void CutSymbolHistory(TypingSession& session) noexcept {
    try {
        std::u16string& history = session.smileyHistory;
        if (history.size() > MaxSmileyLength) history.erase(0, history.size() - MaxSmileyLength);
    } catch (...) {
        CountFailure(Failure::KeyStepPart);
        session.smileyHistory.clear();  // a shorter history only misses a smiley
    }
}

}  // namespace

OutputStep& KeyEdit::Add(OutputStep::Kind kind) {
    // A key needs at most 14: a word edit's 8 (two Ctrl keys let go and
    // pressed again, an erase, a text, Shift, the key again), a switch's and
    // a user's paste's clipboard turns, a letter's erase and text, a smiley's
    // erase and paste.
    if (size == capacity) throw std::length_error("key edit full");
    OutputStep& step = steps[size++];
    step = OutputStep{};
    step.kind = kind;
    return step;
}

std::u16string_view KeyEdit::Keep(std::u16string text) {
    if (textCount == texts.size()) throw std::length_error("key edit texts full");
    texts[textCount] = std::move(text);
    return texts[textCount++];
}

void KeyEdit::Clear() noexcept {
    swallow = false;
    size = 0;
    for (std::size_t i = 0; i < textCount; ++i) texts[i].clear();
    textCount = 0;
}

void EndWord(TypingSession& session, WordEnd reason) {
    EndSyllable(session);
    if (reason != WordEnd::Joiner) {
        session.smileyHistory.clear();
        session.ownTextLength = 0;
    }
    if (reason != WordEnd::Finished) smart::Break(session);
}

namespace {

// A step that threw sends nothing: what it had written of its edit may be
// an erase without the text it makes room for. The count of our text may
// hold text that will not arrive, so the word ends (nothing later erases
// further back), and the failure is counted.
void StepFailed(TypingSession& session, KeyEdit& edit) noexcept {
    edit.Clear();
    CountFailure(Failure::KeyStep);
    try {
        EndWord(session, WordEnd::OtherKey);
    } catch (...) {
        // The word's own counts at least: no erase may reach back.
        session.ownTextLength = 0;
        session.syllable.pending = 0;
    }
}

}  // namespace

void StepKey(TypingSession& session, const platform::KeyHookEvent& event, const KeyFacts& facts,
             KeyEdit& edit) noexcept {
    edit.Clear();
    try {
        edit.swallow = Decide(session, event, facts, edit);
    } catch (...) {
        StepFailed(session, edit);  // swallow stays false: when in doubt the key goes to the application
    }
    CutSymbolHistory(session);
}

void StepLanguageSwitch(TypingSession& session, const KeyFacts& facts, KeyEdit& edit) noexcept {
    edit.Clear();
    try {
        ToggleLanguage(session, facts, edit);
    } catch (...) {
        StepFailed(session, edit);
    }
}

bool StepBarPick(TypingSession& session, std::size_t index, KeyEdit& edit) noexcept {
    edit.Clear();
    try {
        return AddedWordEdit(session, edit, smart::Pick(session, index));
    } catch (...) {
        StepFailed(session, edit);
        return false;
    }
}

void NoteRefusedText(TypingSession& session, const OutputStep& step) {
    session.ownTextLength = std::max(0, session.ownTextLength - step.counted);
    // What the edit kept of the syllable's text before is still there.
    if (step.ofSyllable) session.syllable.pending = std::max(0, session.syllable.pending - step.counted);
    if (step.ofSmartWord) smart::NoteErased(session, step.counted);
}

bool NoteModifierKey(TypingSession& session, const platform::KeyHookEvent& event, std::uint32_t vk) {
    const std::uint32_t scanCode = event.scanCode & 0xFFFFu;
    const bool goesDown = (event.flags & kFlagUp) == 0;
    const bool isShiftKey = vk == kVkShift || scanCode == kScanLeftShift || scanCode == kScanRightShift;
    // Held as the application sees them: down whoever sent the key.
    if (isShiftKey) session.shiftDown = goesDown;
    // Each Ctrl key on its own: the right one's events are extended.
    if (vk == kVkControl) ((event.flags & kFlagExtended) != 0 ? session.rightCtrlDown : session.leftCtrlDown) = goesDown;
    if (vk == kVkMenu) session.altKeyDown = goesDown;
    // The Windows keys by the key the event names: their scan codes need the
    // extended prefix to map.
    if (event.vkCode == kVkLeftWindows || event.vkCode == kVkRightWindows) session.windowsKeyDown = goesDown;
    return isShiftKey;
}

void ReadModifiers(TypingSession& session, bool (*keyIsDown)(std::uint32_t virtualKey)) {
    session.shiftDown = keyIsDown(kVkShift);
    session.leftCtrlDown = keyIsDown(kVkLeftControl);
    session.rightCtrlDown = keyIsDown(kVkRightControl);
    session.altKeyDown = keyIsDown(kVkMenu);
    session.windowsKeyDown = keyIsDown(kVkLeftWindows) || keyIsDown(kVkRightWindows);
}

bool HelperBarWanted(const TypingSession& session) {
    return session.sinhalaMode && session.options.record.HelperEnabled == 1;
}

std::u16string ApplyShiftMap(const std::u16string& text, bool shifted) {
    if (!shifted || text.size() != 1) return text;
    for (const auto& [typed, shiftedChar] : kShiftMap) {
        if (text[0] == typed) return std::u16string(1, shiftedChar);
    }
    return text;
}
