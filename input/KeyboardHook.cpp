// The keyboard hook procedure and its two small translations.
//
// The procedure only decides; everything it does goes through the platform
// seam, the matcher, the smiley detection, the output engines and the window
// list. It does no window work: what the program's windows should show is
// reported through HookReports, and the program does it after the hook has
// returned. Keys are kept only in the in-memory typing
// state (LatinBuffer, SymbolHistory) and are never written anywhere else.
#include "input/KeyboardHook.h"
#include "input/HookWatchdog.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "engine/Global.h"
#include "engine/Matcher.h"
#include "engine/Suggestions.h"
#include "engine/Smileys.h"
#include "engine/TextHelpers.h"
#include "input/HookReports.h"
#include "input/Output.h"
#include "input/Settings.h"
#include "input/SmartTyping.h"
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

// ZERO WIDTH JOINER, sent for the X key.
constexpr std::int32_t kZeroWidthJoiner = 0x200D;

constexpr int kPass = 0;
constexpr int kSwallow = 1;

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

// Runs one step the procedure calls. A failure there (a report that cannot
// be handed on, a clipboard that cannot be read, anything) ends that step
// only: the rest of the event is handled as if it had succeeded.
template <typename Step>
void Guarded(Step&& step) noexcept {
    try {
        step();
    } catch (...) {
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

// The last Backspace press took a letter of the word back: its release goes
// to the application and leaves the word as it is.
bool gBackspaceEditsWord = false;

// The one place where a syllable ends: the next letter starts a new match
// and erases nothing.
void EndSyllable() {
    LatinBuffer.clear();
    PendingOutputLength = 0;
}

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

// The one place where a word ends: the syllable, the smiley history and the
// count of what the word's keys left in the application. No later erase, of
// a letter or of a smiley, reaches the text before this point.
void EndWord(WordEnd reason) {
    EndSyllable();
    if (reason != WordEnd::Joiner) {
        SymbolHistory.clear();
        OwnTextLength = 0;
    }
    if (reason != WordEnd::Finished) smart::Break();
}

// Shift, Ctrl, Alt and the Windows keys as the desktop has them now, for when
// the hook may have missed their presses or releases.
void ReadModifiers() {
    ShiftDown = platform::KeyIsDown(kVkShift);
    Session.leftCtrlDown = platform::KeyIsDown(kVkLeftControl);
    Session.rightCtrlDown = platform::KeyIsDown(kVkRightControl);
    AltKeyDown = platform::KeyIsDown(kVkMenu);
    WindowsKeyDown = platform::KeyIsDown(kVkLeftWindows) || platform::KeyIsDown(kVkRightWindows);
}

// Set while a smart typing edit of a word already done goes out: its text
// is no part of the next word.
bool gEditingDoneWord = false;

// What the output engine reports our keys put into the application and took
// out of it: the word's ledger, and smart typing's view of the word.
void NoteOurText(std::u16string_view text) {
    OwnTextLength += static_cast<std::int32_t>(text.size());
    if (!gEditingDoneWord) smart::NoteSent(text);
}
void NoteOurErase(std::int32_t count) {
    OwnTextLength = std::max(0, OwnTextLength - count);
    if (!gEditingDoneWord) smart::NoteErased(count);
}

// A smart typing edit goes out through the output engine, in the order
// WordEdit gives.
void ApplyWordEdit(const smart::WordEdit& edit) {
    gEditingDoneWord = !edit.wordGoesOn;
    struct EditDone {
        ~EditDone() { gEditingDoneWord = false; }
    } done;
    if (edit.letGoOfLeftCtrl) SendKeybdEvent(kVkLeftControl, 0, platform::kKeyEventKeyUp);
    if (edit.letGoOfRightCtrl) {
        SendKeybdEvent(kVkRightControl, 0, platform::kKeyEventKeyUp | platform::kKeyEventExtendedKey);
    }
    EraseChars(edit.erase);
    if (!edit.text.empty() && !OutputText(edit.text)) TypeText(edit.text);
    if (edit.keyAgain) {
        const platform::KeyHookEvent& key = *edit.keyAgain;
        // A paste lets go of Shift for the application; the user still holds
        // it, and the key must come out as typed (! and not 1).
        if (ShiftDown) SendKeybdEvent(kVkLeftShift, 0, 0);
        platform::KeyboardInput input;
        input.wVk = static_cast<std::uint16_t>(key.vkCode != 0 ? key.vkCode : edit.keyAgainVirtualKey);
        input.wScan = static_cast<std::uint16_t>(key.scanCode & 0xFFFFu);
        input.dwFlags = (key.flags & kFlagExtended) != 0 ? platform::kKeyEventExtendedKey : 0;
        input.dwExtraInfo = InjectedMarker;
        input.time = platform::TickCount();
        SendKeyRecord(input);
    }
    if (edit.letGoOfLeftCtrl) SendKeybdEvent(kVkLeftControl, 0, 0);
    if (edit.letGoOfRightCtrl) SendKeybdEvent(kVkRightControl, 0, platform::kKeyEventExtendedKey);
}

// Smart typing's answer to a key: true when it took the key (an edit came
// back, perhaps an empty one), which then goes out.
bool AppliedWordEdit(const std::optional<smart::WordEdit>& edit) {
    if (!edit) return false;
    ApplyWordEdit(*edit);
    return true;
}

void SetLanguage(bool sinhala) {
    // A switch (or the smart switch's first key in another window) ends the
    // word: what was sent for it may next be edited in English or lie in
    // another window, and the next letter must not erase anything of that.
    EndWord(WordEnd::LanguageSwitch);
    // Modifiers are followed only in Sinhala mode: a switch into it reads
    // them afresh, so that a Ctrl let go meanwhile does not keep typing Latin.
    if (sinhala && !SinhalaMode) Guarded(ReadModifiers);
    SinhalaMode = sinhala;
    Guarded([&] { CurrentHookReports().LanguageChanged(sinhala); });
}

void ReportHelperVisibility() {
    Guarded([] { CurrentHookReports().HelperVisibilityChanged(HelperBarWanted()); });
}

// With the helper on, the helper bar lists what the typed letters may become.
void ReportSuggestions() {
    if (Settings.HelperEnabled != 1) return;
    Guarded([] {
        if (!TrimText(LatinBuffer).empty()) CurrentHookReports().SuggestionsText(BuildSuggestionList(LatinBuffer));
    });
}

// Scroll Lock or the shifter key: switch the language and remember the
// foreground window's choice.
void ToggleLanguage() {
    if (SinhalaMode) {
        // The word ends as at a Space: its replacement goes first.
        Guarded([] { AppliedWordEdit(smart::OnLanguageOff()); });
        SetLanguage(false);
        // Under either engine: a smiley pastes too, and only a clipboard
        // still holding our paste is given back.
        Guarded([] { RestoreClipboardText(); });
        Guarded([] {
            RemoveForegroundWindow();
            AddEnglishWindow(platform::ForegroundWindow());
        });
    } else {
        SetLanguage(true);
        if (Settings.OutputEngine == 2) Guarded([] { SaveClipboardText(); });
        Guarded([] {
            AddForegroundWindow();
            RemoveEnglishWindow(platform::ForegroundWindow());
        });
    }
    ReportHelperVisibility();
}

// Smart switch: the first plain press in another window takes that
// window's language; a window the user never switched takes the start-up
// language.
void FollowForegroundWindow(platform::WindowHandle window) {
    bool sinhala = false;
    Guarded([&] {
        sinhala = ContainsWindow(window) || (StartedInSinhala && !ContainsEnglishWindow(window));
    });
    SetLanguage(sinhala);
    LastForegroundWindow = window;
    ReportHelperVisibility();
}

// The user pastes (Ctrl+V, Shift+Insert) while our last paste is still on
// the clipboard: their own text goes back there first, so that they paste
// what they copied, not our last letter.
void BeforeUsersPaste(std::uint32_t vk, std::uint32_t flags) {
    const bool ctrlV = vk == kVkV && CtrlAltDown() && flags == kPlainPress;  // Alt would set flags
    const bool shiftInsert = vk == kVkInsert && ShiftDown && !CtrlAltDown() && IsPress(flags);
    if (ctrlV || shiftInsert) Guarded([] { RestoreClipboardText(); });
}

// The key's text joins the smiley history as ApplyShiftMap gives it.
void AddToSymbolHistory(const std::u16string& keyText) {
    if (ShiftDown && keyText.size() == 1) {
        for (const auto& [typed, shiftedChar] : kShiftMap) {
            if (keyText[0] == typed) {
                SymbolHistory += shiftedChar;
                return;
            }
        }
    }
    SymbolHistory += keyText;
}

// One letter key's text joins the syllable; the matcher's edit goes out
// through the output engine. Only what reached the application may be erased
// by the next letter: with no engine, or a clipboard that refused the text,
// nothing did; a text cut short by the clipboard left only its first part.
void MatchTypedLetters(const std::u16string& typed) {
    const std::optional<TextEdit> edit = MatchLetters(CurrentSyllable, typed);
    if (!edit) return;
    EraseChars(edit->erase);
    const bool sent = OutputText(edit->insert);
    if (PendingOutputLength > 0) {
        PendingOutputLength = sent ? static_cast<std::int32_t>(DeliveredLength(edit->insert)) : 0;
    }
}

// A smiley that ends SymbolHistory replaces what its keys left: erased, and
// the symbol pasted. The word ends there, its syllable too: a letter typed
// next starts afresh rather than with the smiley's last letter. True on a
// hit, whether or not the paste got through.
bool DetectSmileyGuarded() {
    const std::optional<TextEdit> edit = DetectSmiley(SymbolHistory, OwnTextLength);
    if (!edit) return false;
    Guarded([&] {
        EraseChars(edit->erase);
        PasteText(edit->insert);
    });
    EndWord(WordEnd::Smiley);
    return true;
}

// The decision for one event. The final cut of
// SymbolHistory is left to the caller, which runs it for every event.
int Decide(const platform::KeyHookEvent& event) {
    const platform::WindowHandle window = platform::ForegroundWindow();

    if (event.dwExtraInfo == InjectedMarker) return kPass;  // our own output

    const std::uint32_t scanCode = event.scanCode & 0xFFFFu;
    const std::uint32_t flags = event.flags;
    const std::uint32_t vk = platform::MapVirtualKeyCode(scanCode, platform::kMapVscToVk);
    const bool goesDown = (flags & kFlagUp) == 0;

    if (KeyCaptureMode) Guarded([&] { CurrentHookReports().KeyCodeCaptured(static_cast<std::int32_t>(vk)); });

    // With the smart switch, the first plain press in another window takes
    // that window's language first: Scroll Lock pressed there toggles it.
    if (Settings.SmartSwitch == 1 && flags == kPlainPress && window != LastForegroundWindow) {
        FollowForegroundWindow(window);
    }
    // A press in another window than the syllable's (Alt+Tab, a click, a
    // window that came up) starts afresh: the next letter's erase and a
    // smiley's erase must not reach into that window's text, and neither
    // may the replacement a switch to English gives the word.
    if (IsKeyDown(flags) && window != SyllableWindow) {
        EndWord(WordEnd::WindowChange);
        SyllableWindow = window;
    }
    if ((vk == kVkScrollLock || vk == Settings.ShifterKey) && flags == kPlainPress) ToggleLanguage();

    if (!SinhalaMode) return kPass;

    const bool isShiftKey = vk == kVkShift || scanCode == kScanLeftShift || scanCode == kScanRightShift;
    // Held as the application sees them: down whoever sent the key.
    if (isShiftKey) ShiftDown = goesDown;
    // Each Ctrl key on its own: the right one's events are extended.
    if (vk == kVkControl) ((flags & kFlagExtended) != 0 ? Session.rightCtrlDown : Session.leftCtrlDown) = goesDown;
    if (vk == kVkMenu) AltKeyDown = goesDown;
    // The Windows keys by the key the event names: their scan codes need the
    // extended prefix to map.
    if (event.vkCode == kVkLeftWindows || event.vkCode == kVkRightWindows) WindowsKeyDown = goesDown;
    const bool isModifier = isShiftKey || IsModifierOrLock(vk);

    BeforeUsersPaste(vk, flags);

    // A shortcut reaches the application (or, with a Windows key, the
    // system) untouched. It may paste, undo, delete a word or move the caret,
    // so any key but a modifier that goes down with Ctrl, Alt or a Windows key
    // held ends the word. With smart typing, Ctrl+1 to Ctrl+5 pick a
    // candidate while there is a list, and go no further.
    if (CtrlAltDown() || WindowsKeyDown || (flags & kFlagAltDown) != 0) {
        bool picked = false;
        if (goesDown && !isModifier) {
            if ((flags & kFlagAltDown) == 0 && !WindowsKeyDown) {
                Guarded([&] { picked = AppliedWordEdit(smart::OnPickKey(vk)); });
            }
            EndWord(picked ? WordEnd::Finished : WordEnd::Shortcut);
        }
        return picked ? kSwallow : kPass;
    }

    // The X key sends the joiner and ends the syllable: the next letter
    // starts a new match after it and erases nothing. The word goes on, as
    // the rules' own scheme: smart typing leaves it as typed.
    if (vk == kVkX && flags == kPlainPress) {
        Guarded([] {
            SendKeyInput(kZeroWidthJoiner, true);
        });
        // The word goes on in the rules' own scheme: smart typing starts it
        // afresh and leaves it as typed.
        EndWord(WordEnd::Joiner);
        smart::OnJoiner();
        return kSwallow;
    }

    // Smart typing: Backspace inside a word takes its last letter back and
    // the word goes on; its release, too, leaves the word alone.
    if (vk == kVkBack) {
        if (IsKeyDown(flags)) {
            auto result = smart::BackspaceResult::Ends;
            Guarded([&] {
                const smart::BackspaceStep step = smart::OnBackspace();
                result = step.result;
                ApplyWordEdit(step.edit);
            });
            gBackspaceEditsWord = result == smart::BackspaceResult::Edited;
            if (gBackspaceEditsWord || result == smart::BackspaceResult::Emptied) return kSwallow;
        } else if (gBackspaceEditsWord && (flags & kFlagUp) != 0) {
            gBackspaceEditsWord = false;
            return kPass;
        }
    }

    // Space, Backspace and Enter end the word, pressed or released.
    if (vk == kVkSpace || vk == kVkBack || vk == kVkReturn) {
        bool swallowed = false;
        // Smart typing: the word's replacement goes before the key (a
        // Backspace has had its turn above).
        if (IsKeyDown(flags) && vk != kVkBack) {
            Guarded([&] { swallowed = AppliedWordEdit(smart::OnWordEnd(event, vk, vk == kVkSpace)); });
        }
        EndWord(WordEnd::Finished);
        return swallowed ? kSwallow : kPass;
    }

    std::u16string keyText;
    Guarded([&] { keyText = VirtualKeyToText(vk); });

    const bool isLetter = vk >= kVkA && vk <= kVkZ;
    if (isLetter && flags == kPlainPress) {
        // Only Shift makes a capital: Caps Lock is ignored in Sinhala mode.
        keyText = ShiftDown ? UpperCaseText(std::move(keyText)) : LowerCaseText(std::move(keyText));
        AddToSymbolHistory(keyText);
        Guarded([&] { MatchTypedLetters(keyText); });
        if (!DetectSmileyGuarded() && SmartTypingEnabled) {
            Guarded([&] { smart::OnLetter(keyText); });
        }
        // With smart typing the bar lists the word's candidates instead.
        if (!SmartTypingEnabled) ReportSuggestions();
        return kSwallow;
    }

    const bool typedMark = !isLetter && flags == kPlainPress && !isShiftKey && TypesACharacter(keyText);
    if (typedMark) {
        AddToSymbolHistory(keyText);
        if (DetectSmileyGuarded()) return kSwallow;
    }
    // A key that types (a digit, a mark, Tab) ends the smart word: its
    // replacement goes first, then the key, sent again as ours.
    bool swallowed = false;
    const bool typedEnd = typedMark || (vk == kVkTab && flags == kPlainPress);
    if (typedEnd) {
        Guarded([&] {
            swallowed = AppliedWordEdit(smart::OnWordEnd(event, vk, typedMark && keyText.size() == 1));
        });
        // The smiley history starts again at the key: the word before it is
        // no longer the one the history saw.
        if (swallowed && typedMark) SymbolHistory = ApplyShiftMap(keyText, ShiftDown);
    }
    // Any other key that goes down and is no modifier ends the syllable: the
    // next letter's erase must neither take that key's character with it
    // nor hit the text at a caret it moved. A digit or a mark typed in
    // place keeps the smiley history going, and its character counts as the
    // word's own; any other key (a caret key, Delete, Tab, a function key, a
    // key another program synthesized) ends the word.
    if (IsKeyDown(flags) && !isModifier) {
        if (typedMark) {
            OwnTextLength += static_cast<std::int32_t>(keyText.size());
            EndSyllable();
        } else {
            EndWord(typedEnd ? WordEnd::Finished : WordEnd::OtherKey);
        }
    }
    return swallowed ? kSwallow : kPass;
}

// Keeps SymbolHistory to the longest smiley.
void CutSymbolHistory() noexcept {
    try {
        if (SymbolHistory.size() > MaxSmileyLength) SymbolHistory.erase(0, SymbolHistory.size() - MaxSmileyLength);
    } catch (...) {
        SymbolHistory.clear();
    }
}

}  // namespace

int KeyboardHookProc(int /*nCode*/, std::uintptr_t /*wParam*/, const platform::KeyHookEvent* event) noexcept {
    int result = kPass;
    try {
        NoteHookEvent();
        if (event != nullptr) {
            result = Decide(*event);
            // While our output waits for the application, or is still on its
            // way, a key it would get now would land before that output: it
            // is sent again behind it.
            if (DelayPassedKey(*event, result == kPass)) result = kSwallow;
        }
    } catch (...) {
        result = kPass;  // when in doubt the key goes to the application
    }
    CutSymbolHistory();
    return result;
}

bool HelperBarWanted() { return SinhalaMode && Settings.HelperEnabled == 1; }

std::u16string VirtualKeyToText(std::uint32_t virtualKey) {
    std::uint8_t state[256] = {};
    platform::ReadKeyboardState(state);
    char16_t chars[2] = {};
    const std::uint32_t scan = platform::MapVirtualKeyCode(virtualKey, platform::kMapVkToVsc);
    const int count = platform::TranslateToAscii(virtualKey, scan, state, chars);
    if (count == 1) return std::u16string(chars, 1);
    if (count == 2) return std::u16string(chars, 2);
    return std::u16string();  // no character, or a dead key
}

std::u16string ApplyShiftMap(const std::u16string& text, bool shifted) {
    if (!shifted || text.size() != 1) return text;
    for (const auto& [typed, shiftedChar] : kShiftMap) {
        if (text[0] == typed) return std::u16string(1, shiftedChar);
    }
    return text;
}

int MouseHookProc(const platform::MouseHookEvent& event) noexcept {
    try {
        // A button event of ours was seen already, when the user made it.
        if (event.dwExtraInfo == InjectedMarker) return DelayMouseButton(event) ? 1 : 0;
        NoteHookEvent();
        const bool onBar = event.onOwnNoFocusWindow;
        // A click may move the caret or the focus anywhere: the next letter's
        // erase and a smiley's erase must not reach the text there. A click
        // on the helper bar moves neither (it picks a candidate of the word).
        if (event.buttonDown) smart::NoteMousePress(onBar);
        if (event.buttonDown && !onBar) EndWord(WordEnd::Click);
        // Behind output that waits, a click waits too: what was typed before
        // it must reach the text where the caret was.
        if (event.button && !onBar && DelayMouseButton(event)) return 1;
    } catch (...) {
    }
    return 0;
}

void ReinstallHooks() {
    UnsetHooks();
    SetHooks();
    HooksSetAgain();
}

void SetHooks() {
    // Our events sent while no hook was in place never come back through it.
    ForgetEventsOnTheirWay();
    // The word's ledger and smart typing follow what our keys leave in the
    // application.
    ListenToOutput({NoteOurText, NoteOurErase});
    HookHandle = platform::SetKeyboardHook(KeyboardHookProc);
    MouseHookHandle = platform::SetMouseHook(MouseHookProc);
}

void UnsetHooks() {
    platform::UnhookKeyboardHook(HookHandle);
    platform::UnhookMouseHook(MouseHookHandle);
}

void HooksSetAgain() {
    // Keys went by unseen: they may have moved the caret, typed or let go of
    // a modifier.
    EndWord(WordEnd::HookReinstall);
    ReadModifiers();
}

void InstallKeyboardHook() {
    SetHooks();
    SetHookWanted(true);
}

void RemoveKeyboardHook() {
    UnsetHooks();
    SetHookWanted(false);
}

void SwitchLanguage() { ToggleLanguage(); }

bool PickFromBar(std::size_t index) {
    bool picked = false;
    Guarded([&] { picked = AppliedWordEdit(smart::Pick(index)); });
    return picked;
}
