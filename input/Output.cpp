// The output engines: Backspace erasing, Unicode key presses (the SendInput
// engine) and clipboard pastes with a synthesized Ctrl+V (the Clipboard
// engine). Every event carries InjectedMarker so that the keyboard hook lets
// it pass untouched.
#include "input/Output.h"

#include <algorithm>
#include <vector>

#include "input/Settings.h"
#include "engine/Global.h"
#include "input/TypingState.h"
#include "input/SmartTyping.h"
#include "platform/platform.h"

namespace {

constexpr std::int32_t kVkBack = 8;
constexpr std::uint8_t kVkV = 86;
constexpr std::uint8_t kVkLShift = 160;
constexpr std::uint8_t kVkRShift = 161;
constexpr std::uint8_t kVkLControl = 162;

// How long the application gets to see the new clipboard before Ctrl+V.
constexpr std::uint32_t kClipboardSettleMs = 20;

// Code units up to this value are delivered by pasting, not as key presses.
constexpr std::int32_t kHighestPastedCode = 256;

// A Ctrl+V of ours went out while the current key event is handled. The
// application reads the clipboard only when it gets to that Ctrl+V, after
// the hook has returned: a second paste now would hand it the second text
// twice.
bool gInKeyEvent = false;
bool gPasteInFlight = false;

// The text as Unicode key presses, low code units included, for when the
// clipboard is taken.
void TypeUnicodeUnits(const std::u16string& text) {
    for (char16_t unit : text) {
        platform::KeyboardInput input;
        input.wScan = static_cast<std::uint16_t>(unit);
        input.dwFlags = platform::kKeyEventUnicode;
        input.dwExtraInfo = InjectedMarker;
        input.time = platform::TickCount();
        platform::SendKeyboardInput(input);
    }
}

// The clipboard still holds what our last paste put there.
bool ClipboardIsOurs() {
    return PastedClipboardSequence != 0 && platform::ClipboardSequenceNumber() == PastedClipboardSequence;
}

// Before a paste: a clipboard that changed since our last paste (a copy the
// user made, or the clipboard as Sinhala mode found it) belongs to the user,
// and its text is kept to be given back. False when it cannot be read: then
// nothing may overwrite it.
bool KeepUsersClipboard() {
    if (ClipboardIsOurs()) return true;
    std::u16string text;
    if (!platform::ReadClipboardText(text)) return false;
    SavedClipboardText = std::move(text);
    return true;
}

}  // namespace

void SendKeyInput(std::int32_t code, bool keyUp) {
    platform::KeyboardInput input;
    if (code >= 256) {
        // A UTF-16 code unit: always a press, never followed by a release.
        input.wVk = 0;
        input.wScan = static_cast<std::uint16_t>(code);
        input.dwFlags = platform::kKeyEventUnicode;
    } else {
        input.wVk = static_cast<std::uint16_t>(code);
        input.wScan = static_cast<std::uint16_t>(
            platform::MapVirtualKeyCode(static_cast<std::uint32_t>(code), platform::kMapVkToVsc));
        input.dwFlags = keyUp ? platform::kKeyEventKeyUp : 0;
    }
    input.dwExtraInfo = InjectedMarker;
    input.time = platform::TickCount();
    platform::SendKeyboardInput(input);
    // Smart typing follows what our keys leave in the application.
    if (code >= 256) {
        const char16_t unit = static_cast<char16_t>(code);
        smart::NoteSent(std::u16string_view(&unit, 1));
    } else if (code == kVkBack && !keyUp) {
        smart::NoteErased(1);
    }
}

void SendKeybdEvent(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint16_t flags) {
    platform::KeybdEvent(virtualKey, scanCode, flags, InjectedMarker);
}

void TextToCodes(std::u16string_view text, std::int32_t* codes, std::size_t capacity) {
    const std::size_t n = std::min(text.size(), capacity);
    for (std::size_t i = 0; i < n; ++i) codes[i] = static_cast<std::int32_t>(text[i]);
}

void EraseChars(std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
        SendKeyInput(kVkBack, false);
        SendKeyInput(kVkBack, true);
    }
    if (count > 0) OwnTextLength = std::max(0, OwnTextLength - count);
}

bool SendUnicodeText(const std::u16string& text) {
    if (text.empty()) return true;

    // A text with any low code unit goes to the application whole, by one
    // paste, and never partly as key presses as well: otherwise its high
    // characters would arrive twice.
    const bool anyLow = std::any_of(text.begin(), text.end(), [](char16_t unit) {
        return static_cast<std::int32_t>(unit) <= kHighestPastedCode;
    });
    if (anyLow) return PasteText(text);

    // One Unicode press per code unit, surrogate halves included. Texts of
    // up to 11 units use a fixed array; longer ones get an array as long as
    // the text, so nothing past any fixed size is dropped.
    std::int32_t fixed[11];
    std::vector<std::int32_t> grown;
    std::int32_t* codes = fixed;
    if (text.size() > std::size(fixed)) {
        grown.resize(text.size());
        codes = grown.data();
    }
    TextToCodes(text, codes, text.size());
    for (std::size_t i = 0; i < text.size(); ++i) SendKeyInput(codes[i], true);
    return true;
}

void InputEventStarts() {
    gInKeyEvent = true;
    gPasteInFlight = false;
}

void InputEventEnds() {
    gInKeyEvent = false;
    gPasteInFlight = false;
}

bool PasteText(const std::u16string& text) {
    if (gPasteInFlight) {
        const std::u16string delivered = text.substr(0, DeliveredLength(text));
        TypeUnicodeUnits(delivered);
        smart::NoteSent(delivered);
        return true;
    }
    const bool releasedShift = ShiftDown;
    if (releasedShift) {
        // A held Shift would turn the paste into Ctrl+Shift+V: let go of it.
        SendKeybdEvent(kVkRShift, 0, platform::kKeyEventKeyUp);
        SendKeybdEvent(kVkLShift, 0, platform::kKeyEventKeyUp);
        ShiftDown = false;
    }

    if (!KeepUsersClipboard() || !platform::WriteClipboardText(text)) {
        // No paste without our text on the clipboard; Shift stays released.
        platform::BeepError();
        return false;
    }
    PastedClipboardSequence = platform::ClipboardSequenceNumber();
    platform::SleepMs(kClipboardSettleMs);

    const std::uint16_t extended = platform::kKeyEventExtendedKey;
    const std::uint16_t upExtended = platform::kKeyEventKeyUp | platform::kKeyEventExtendedKey;
    SendKeybdEvent(kVkLControl, 0, extended);
    SendKeybdEvent(kVkV, 0, 0);
    SendKeybdEvent(kVkV, 0, upExtended);
    SendKeybdEvent(kVkLControl, 0, upExtended);
    gPasteInFlight = gInKeyEvent;
    smart::NoteSent(std::u16string_view(text).substr(0, DeliveredLength(text)));

    // Only the flag comes back; the user's Shift key is not pressed again.
    if (releasedShift) ShiftDown = true;
    return true;
}

bool OutputText(const std::u16string& text) {
    bool sent = false;
    switch (Settings.OutputEngine) {
        case 1:
            sent = SendUnicodeText(text);
            break;
        case 2:
            sent = PasteText(text);
            break;
        default:
            return false;  // no engine chosen: nothing is sent
    }
    if (sent) OwnTextLength += static_cast<std::int32_t>(DeliveredLength(text));
    return sent;
}

std::size_t DeliveredLength(const std::u16string& text) { return std::min(text.find(u'\0'), text.size()); }

void SaveClipboardText() {
    // Our own last paste is no text of the user's: theirs is kept already.
    if (ClipboardIsOurs()) return;
    std::u16string text;
    if (platform::ReadClipboardText(text)) {
        SavedClipboardText = std::move(text);
    } else {
        platform::BeepError();
    }
}

void RestoreClipboardText() {
    // Only our own paste is taken back: a text the user copied since is
    // theirs and stays, and so does a clipboard we never pasted over.
    if (!ClipboardIsOurs()) return;
    if (!platform::WriteClipboardText(SavedClipboardText)) {
        platform::BeepError();
        return;
    }
    PastedClipboardSequence = 0;
}
