// The output engines: Backspace erasing, Unicode key presses (the SendInput
// engine) and clipboard pastes with a synthesized Ctrl+V (the Clipboard
// engine). Every event carries InjectedMarker so that the keyboard hook lets
// it pass untouched.
//
// A paste is done when the application has read it, not when its Ctrl+V went
// out: the application reads the clipboard only when it gets to that Ctrl+V,
// and a second paste before then would replace the text under it. So a paste
// that follows an unread one waits in the queue, and so does everything sent
// after it, until the platform tells that the application read the clipboard.
//
// The queue's states:
//
//                 +----------------------------------------------+
//                 |  Idle: nothing queued, nothing held, no      |
//                 |  paste unread; output goes out at once       |
//                 +----------------------------------------------+
//                   |  ^                 ^                  ^
//    a paste's      |  | the paste       | the wait for     | the paste read,
//    Ctrl+V (ours   |  | read            | the user's       | or the clipboard
//    or the user's) |  |                 | paste is over    | replaced by
//    goes out       v  |                 |                  | another program
//                 +-------------------------+  ours unread  +------------------+
//                 |  WaitingForRead: what   |  past the     |  SendingAsKeys:  |
//                 |  comes after the paste  |-------------->|  the unread      |
//                 |  is queued behind it    |  limit        |  paste stays on  |
//                 +-------------------------+               |  the clipboard;  |
//                                                           |  texts go as     |
//                                                           |  Unicode keys    |
//                                                           +------------------+
//
//   Sending (over any of them): this thread is inside a call to the system
//   that sends or uses the clipboard, or a paste's Ctrl+V is owed until
//   another program that reads every new clipboard has had its turn. Keys
//   and clicks the system hands the hooks meanwhile, and what they give, are
//   held, and join the queue in order once the edit being sent is out
//   (ReleaseHeldOutput).
//
// A paste of ours is never replaced while the window it was meant for has
// not read it: once it stayed unread past the limit, what follows goes as
// key presses, which the application handles after that Ctrl+V and which
// cannot take its text. Lag, never damage.
#include "input/Output.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "base/Trace.h"
#include "engine/Global.h"
#include "engine/TextHelpers.h"
#include "input/Settings.h"
#include "input/TypingState.h"

namespace {

constexpr std::int32_t kVkBack = 8;
constexpr std::uint8_t kVkLShift = 160;
constexpr std::uint8_t kVkRShift = 161;
constexpr std::uint8_t kVkLControl = 162;
constexpr std::uint32_t kVkPacket = 0xE7;  // a Unicode press as the hook sees it
constexpr std::uint32_t kVkInsert = 45;
constexpr std::uint32_t kVkV = 86;

// The hook's flags of a key event (LLKHF_*).
constexpr std::uint32_t kHookExtended = 0x01;
constexpr std::uint32_t kHookUp = 0x80;

// How long output waits behind the user's paste of a clipboard we cannot
// see being read (a copy of the user's own, which we do not render).
constexpr std::uint32_t kUsersPasteGraceMs = 150;

// Code units up to this value are delivered by pasting, not as key presses.
constexpr std::int32_t kHighestPastedCode = 256;

// One piece of output that waits for its turn.
struct Queued {
    enum class Kind { Record, UsersPasteKey, Keybd, Paste, SaveClipboard, RestoreClipboard, MouseButton };
    Kind kind = Kind::Record;
    bool users = false;                // a key of the user's, sent again
    platform::KeyboardInput record{};  // Record, UsersPasteKey
    platform::MouseHookEvent mouse{};  // MouseButton
    std::uint8_t vk = 0, scan = 0;     // Keybd
    std::uint16_t flags = 0;           // Keybd
    std::u16string text;               // Paste
};

std::deque<Queued> gQueue;

// The queue's state, as drawn above. Sending is not kept here: it is the
// count of calls to the system this thread is inside.
enum class QueueState { Idle, Sending, WaitingForRead, SendingAsKeys };
QueueState gState = QueueState::Idle;
// A change of state, noted in the trace (numbered as the enum: 0 Idle,
// 2 WaitingForRead, 3 SendingAsKeys).
void SetState(QueueState state) {
    if (trace::Enabled() && state != gState) trace::Note(trace::Event::QueueState, 0, 0, static_cast<int>(state));
    gState = state;
}
// What WaitingForRead waits for: the application to read our last paste
// (its Ctrl+V went out), the user's own paste that went out last, or, before
// our paste's Ctrl+V goes out, another program that reads every new
// clipboard (a clipboard manager) to have asked for our text and let go of
// the clipboard: while it holds the clipboard, the application's paste finds
// it taken and pastes nothing.
enum class Reader { OurPaste, UsersPaste, AnotherProgramFirst };
Reader gReader = Reader::OurPaste;
// While SendingAsKeys, the user's clipboard cannot be given back over our
// unread paste: it is given back once that paste is read.
bool gRestoreWhenRead = false;

// Another program asked for our offered text: from then on each paste's
// Ctrl+V waits for it (Reader::AnotherProgramFirst), until once it does not
// come. The Ctrl+V is owed meanwhile, with its text, which goes as key
// presses should the clipboard lose it first. (The first paste after such a
// program starts cannot wait for it: it is not known yet.)
bool gAnotherReader = false;
bool gCtrlVOwed = false;
std::u16string gOwedText;
// How long a paste's Ctrl+V waits for the other program.
constexpr std::uint32_t kAnotherReaderWaitMs = 300;
// The sequence number of the user's text as our last giving back left it.
std::uint32_t gRestoredSequence = 0;

// Inside a call of ours to the system that sends or uses the clipboard, the
// thread may take the hook's calls for the user's keys and clicks meanwhile
// (Windows and Wine deliver them to a thread that waits inside such a call).
// Whatever those keys and clicks give, and the keys and clicks themselves,
// must reach the application after what this thread is sending: it is held,
// in order, and joins the queue once the sending is over (ReleaseHeldOutput).
int gInSystemCall = 0;
std::deque<Queued> gHeld;

struct SystemCall {
    SystemCall() { ++gInSystemCall; }
    ~SystemCall() { --gInSystemCall; }
    SystemCall(const SystemCall&) = delete;
    SystemCall& operator=(const SystemCall&) = delete;
};

bool Holding() { return gInSystemCall > 0; }

// Output may go out at once: nothing queued and nothing held.
bool SendsAtOnce() { return gQueue.empty() && !Holding(); }

// The state as drawn above.
QueueState CurrentState() { return Holding() ? QueueState::Sending : gState; }

// Output must take its turn behind what waits.
bool Busy() { return CurrentState() == QueueState::WaitingForRead || !SendsAtOnce(); }

// Our events the system has taken but not yet handed back to the hook. A
// key or click of the user's that the hook meets while some are on their
// way was made before them: let through, it would reach the application
// ahead of our output. The count is dropped when none came back for a while
// (the hook was off, or the system refused an event).
int gOnTheirWay = 0;
std::uint32_t gLastSentTick = 0;
constexpr std::uint32_t kOnTheirWayLimitMs = 1000;

void Sent() {
    ++gOnTheirWay;
    gLastSentTick = platform::TickCount();
}

bool OursOnTheirWay() {
    if (gOnTheirWay > 0 && platform::TickCount() - gLastSentTick > kOnTheirWayLimitMs) gOnTheirWay = 0;
    return gOnTheirWay > 0;
}

void SendRecordNow(const platform::KeyboardInput& input) {
    Sent();
    SystemCall call;
    platform::SendKeyboardInput(input);
}

void KeybdNow(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) {
    Sent();
    SystemCall call;
    platform::KeybdEvent(vk, scan, flags, InjectedMarker);
}

void MouseNow(const platform::MouseHookEvent& event) {
    Sent();
    SystemCall call;
    platform::SendMouseInput(event, InjectedMarker);
}

void WaitForRead(Reader reader, std::uint32_t milliseconds) {
    SetState(QueueState::WaitingForRead);
    gReader = reader;
    platform::StartClipboardTimer(milliseconds);
}

// The text as Unicode key presses, low code units included, for when the
// clipboard is taken.
platform::KeyboardInput UnicodePress(char16_t unit) {
    platform::KeyboardInput input;
    input.wScan = static_cast<std::uint16_t>(unit);
    input.dwFlags = platform::kKeyEventUnicode;
    input.dwExtraInfo = InjectedMarker;
    input.time = platform::TickCount();
    return input;
}

void TypeUnicodeUnits(std::u16string_view text) {
    for (char16_t unit : text) SendRecordNow(UnicodePress(unit));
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

// SendingAsKeys lasts while our unread paste is on the clipboard: once
// another program replaced it, no text of ours is left to protect.
void LeaveAsKeysIfClipboardChanged() {
    if (gState == QueueState::SendingAsKeys && !ClipboardIsOurs()) SetState(QueueState::Idle);
}

void Drain();
void RestoreNow();
void SendCtrlV();

// A paste whose Ctrl+V is owed is still being sent: what comes meanwhile is
// held behind it, as inside a call to the system.
void OweCtrlV(const std::u16string& text) {
    gCtrlVOwed = true;
    gOwedText = text;
    ++gInSystemCall;
}

void Paid() {
    gCtrlVOwed = false;
    gOwedText.clear();
    --gInSystemCall;
}

// The owed Ctrl+V goes out now, and the paste waits for its reading.
void PayCtrlV() {
    Paid();
    WaitForRead(Reader::OurPaste, kPasteReadTimeoutMs);
    SendCtrlV();
}

void OnClipboardNotice(platform::ClipboardNotice notice) {
    if (notice == platform::ClipboardNotice::ReadByAnother) {
        gAnotherReader = true;
        if (gCtrlVOwed) PayCtrlV();
    } else if (gCtrlVOwed) {
        if (notice == platform::ClipboardNotice::Read) {
            // The clipboard lost our text before its Ctrl+V went out: the
            // text goes as key presses instead.
            const std::u16string text = std::move(gOwedText);
            Paid();
            SetState(QueueState::Idle);
            TypeUnicodeUnits(std::u16string_view(text).substr(0, DeliveredLength(text)));
        } else {
            gAnotherReader = false;  // it did not come: it is gone
            PayCtrlV();
        }
    } else if (notice == platform::ClipboardNotice::Read) {
        if (gState == QueueState::WaitingForRead) platform::StopClipboardTimer();
        SetState(QueueState::Idle);
        if (gRestoreWhenRead) {
            gRestoreWhenRead = false;
            if (SendsAtOnce()) {
                RestoreNow();
            } else {
                Queued item;
                item.kind = Queued::Kind::RestoreClipboard;
                gQueue.push_front(std::move(item));  // it was due before what waits
            }
        }
    } else if (gState == QueueState::WaitingForRead) {
        // Our paste stayed unread: it stays on the clipboard, since the
        // application may still get to its Ctrl+V, and what follows goes as
        // key presses. The user's own paste is only waited for a while.
        SetState(gReader == Reader::OurPaste && ClipboardIsOurs() ? QueueState::SendingAsKeys : QueueState::Idle);
    }
    Drain();
    ReleaseHeldOutput();
}

void SendCtrlV() {
    SystemCall call;
    const std::uint16_t extended = platform::kKeyEventExtendedKey;
    const std::uint16_t upExtended = platform::kKeyEventKeyUp | platform::kKeyEventExtendedKey;
    KeybdNow(kVkLControl, 0, extended);
    KeybdNow(static_cast<std::uint8_t>(kVkV), 0, 0);
    KeybdNow(static_cast<std::uint8_t>(kVkV), 0, upExtended);
    KeybdNow(kVkLControl, 0, upExtended);
}

// Puts the text on the clipboard and sends Ctrl+V, now, or once another
// program that reads every new clipboard has had its turn. False, and
// nothing sent, when the clipboard cannot be read or taken.
bool StartPaste(const std::u16string& text) {
    SystemCall call;
    platform::SetClipboardNoticeCallback(OnClipboardNotice);
    if (!KeepUsersClipboard() || !platform::OfferClipboardText(text)) return false;
    PastedClipboardSequence = platform::ClipboardSequenceNumber();
    if (gAnotherReader) {
        OweCtrlV(text);
        WaitForRead(Reader::AnotherProgramFirst, kAnotherReaderWaitMs);
        return true;
    }
    WaitForRead(Reader::OurPaste, kPasteReadTimeoutMs);
    SendCtrlV();
    return true;
}

void SaveNow() {
    SystemCall call;
    // Our own last paste is no text of the user's: theirs is kept already.
    if (ClipboardIsOurs()) return;
    std::u16string text;
    if (platform::ReadClipboardText(text)) {
        SavedClipboardText = std::move(text);
    } else {
        platform::BeepError();
    }
}

void RestoreNow() {
    SystemCall call;
    // Only our own paste is taken back: a text the user copied since is
    // theirs and stays, and so does a clipboard we never pasted over.
    if (!ClipboardIsOurs()) return;
    if (gState == QueueState::SendingAsKeys) {
        gRestoreWhenRead = true;  // the application may still read our paste
        return;
    }
    if (!platform::WriteClipboardText(SavedClipboardText)) {
        platform::BeepError();
        return;
    }
    PastedClipboardSequence = 0;
    gRestoredSequence = platform::ClipboardSequenceNumber();
}

// The user's Ctrl+V or Shift+Insert is about to reach the application, which
// reads the clipboard when it gets to it: our next paste must wait until then.
// The user's text that we gave back is offered again, rendered on request, so
// that its reading shows; a copy of the user's own stays untouched (it may
// hold more than text), and output waits a moment behind its paste instead.
void UsersPasteGoesOut() {
    // Our unread paste is still on the clipboard: nothing else may go there,
    // and the user's paste gives that text.
    if (gState == QueueState::SendingAsKeys) return;
    SystemCall call;
    platform::SetClipboardNoticeCallback(OnClipboardNotice);
    if (gRestoredSequence != 0 && platform::ClipboardSequenceNumber() == gRestoredSequence &&
        platform::OfferClipboardText(SavedClipboardText, false)) {
        gRestoredSequence = platform::ClipboardSequenceNumber();
        WaitForRead(Reader::UsersPaste, kPasteReadTimeoutMs);
    } else {
        WaitForRead(Reader::UsersPaste, kUsersPasteGraceMs);
    }
}

bool IsUsersPasteKey(const platform::KeyHookEvent& event) {
    const bool press = (event.flags & ~kHookExtended) == 0;
    const TypingSession& session = HookSession();
    return press && ((event.vkCode == kVkV && CtrlAltDown(session)) ||
                     (event.vkCode == kVkInsert && session.shiftDown && !CtrlAltDown(session)));
}

UsersKeyWatcher gUsersKeyWatcher = nullptr;

void ExecuteItem(const Queued& item) {
    switch (item.kind) {
        case Queued::Kind::Record:
            SendRecordNow(item.record);
            break;
        case Queued::Kind::UsersPasteKey:
            UsersPasteGoesOut();
            SendRecordNow(item.record);
            break;
        case Queued::Kind::Keybd:
            KeybdNow(item.vk, item.scan, item.flags);
            break;
        case Queued::Kind::Paste: {
            // Its text was promised to the application (and counted as ours):
            // should the clipboard refuse it now, or an unread paste of ours
            // still hold it, it goes as key presses.
            const std::u16string_view delivered = std::u16string_view(item.text).substr(0, DeliveredLength(item.text));
            LeaveAsKeysIfClipboardChanged();
            if (gState == QueueState::SendingAsKeys || !StartPaste(item.text)) TypeUnicodeUnits(delivered);
            break;
        }
        case Queued::Kind::SaveClipboard:
            SaveNow();
            break;
        case Queued::Kind::RestoreClipboard:
            RestoreNow();
            break;
        case Queued::Kind::MouseButton:
            MouseNow(item.mouse);
            break;
    }
}

// The window the queued output was made for. Another window that comes to
// the front before a key press or click of the user's went out from the
// queue came by itself (a window that popped up): our erases waiting for the
// first one would take characters of its text, and are dropped. After the
// user's press or click the new window is the user's doing, and output
// follows it.
platform::WindowHandle gQueueWindow = 0;
bool gUsersItemSent = false;

bool ErasesAnotherWindow(const Queued& item) {
    const platform::WindowHandle window = platform::ForegroundWindow();
    if (window == gQueueWindow) return false;
    if (gUsersItemSent) {
        gQueueWindow = window;
        gUsersItemSent = false;
        return false;
    }
    return !item.users && item.kind == Queued::Kind::Record && item.record.wVk == kVkBack;
}

void Execute(const Queued& item) {
    if (item.users && gUsersKeyWatcher != nullptr) gUsersKeyWatcher(true);
    ExecuteItem(item);
    if (item.users && gUsersKeyWatcher != nullptr) gUsersKeyWatcher(false);
    // A press may bring another window to the front, a release never does.
    const bool press = item.kind == Queued::Kind::MouseButton
                           ? item.mouse.buttonDown
                           : item.users && (item.record.dwFlags & platform::kKeyEventKeyUp) == 0;
    if (press) gUsersItemSent = true;
}

// Sends what waits, in order, up to the next paste that must be read first.
void Drain() {
    while (gState != QueueState::WaitingForRead && !gQueue.empty() && !Holding()) {
        const Queued item = std::move(gQueue.front());
        gQueue.pop_front();
        if (!ErasesAnotherWindow(item)) Execute(item);
    }
}

void Enqueue(Queued item) {
    if (Holding()) {
        gHeld.push_back(std::move(item));
        return;
    }
    if (gQueue.empty()) {
        gQueueWindow = platform::ForegroundWindow();
        gUsersItemSent = false;
    }
    gQueue.push_back(std::move(item));
}

// Output goes at once when nothing waits (behind a paste that is only unread
// it may: the application handles it after that paste's Ctrl+V), or behind
// what waits.
void SendOrQueue(Queued item) {
    if (SendsAtOnce()) Execute(item);
    else Enqueue(std::move(item));
}

// An event of ours came back through a hook: it is on its way no longer.
void OursCameBack() {
    if (gOnTheirWay > 0) --gOnTheirWay;
}

}  // namespace

void SendKeyRecord(const platform::KeyboardInput& input) {
    if (SendsAtOnce()) {  // as SendOrQueue does, without building the item
        SendRecordNow(input);
        return;
    }
    Queued item;
    item.kind = Queued::Kind::Record;
    item.record = input;
    SendOrQueue(std::move(item));
}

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
    SendKeyRecord(input);
}

void SendKeybdEvent(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint16_t flags) {
    if (SendsAtOnce()) {
        KeybdNow(virtualKey, scanCode, flags);
        return;
    }
    Queued item;
    item.kind = Queued::Kind::Keybd;
    item.vk = virtualKey;
    item.scan = scanCode;
    item.flags = flags;
    SendOrQueue(std::move(item));
}

void EraseChars(std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
        SendKeyInput(kVkBack, false);
        SendKeyInput(kVkBack, true);
    }
}

bool SendUnicodeText(std::u16string_view text) {
    if (text.empty()) return true;

    // A text with any low code unit goes to the application whole, by one
    // paste, and never partly as key presses as well: otherwise its high
    // characters would arrive twice.
    const bool anyLow = std::any_of(text.begin(), text.end(), [](char16_t unit) {
        return static_cast<std::int32_t>(unit) <= kHighestPastedCode;
    });
    if (anyLow) return PasteText(text);

    // One Unicode press per code unit, surrogate halves included.
    for (char16_t unit : text) SendKeyInput(static_cast<std::int32_t>(unit), true);
    return true;
}

void TypeText(std::u16string_view text) {
    for (char16_t unit : text.substr(0, DeliveredLength(text))) SendKeyRecord(UnicodePress(unit));
}

bool PasteText(std::u16string_view text) {
    LeaveAsKeysIfClipboardChanged();
    if (gState == QueueState::SendingAsKeys && SendsAtOnce()) {
        TypeText(text);  // behind our unread paste, which keeps the clipboard
        return true;
    }
    if (HookSession().shiftDown) {
        // A held Shift would turn the paste into Ctrl+Shift+V: the
        // application sees it let go of. The user still holds it: the
        // session's Shift is the user's, and a release the user makes
        // meanwhile is theirs to make.
        SendKeybdEvent(kVkRShift, 0, platform::kKeyEventKeyUp);
        SendKeybdEvent(kVkLShift, 0, platform::kKeyEventKeyUp);
    }

    if (Busy()) {
        // The application has not read the paste before: this one waits.
        Queued item;
        item.kind = Queued::Kind::Paste;
        item.text = text;
        Enqueue(std::move(item));
    } else if (!StartPaste(std::u16string(text))) {
        // No paste without our text on the clipboard.
        platform::BeepError();
        return false;
    }
    return true;
}

bool OutputText(std::u16string_view text, std::uint8_t engine) {
    switch (engine) {
        case 1:
            return SendUnicodeText(text);
        case 2:
            return PasteText(text);
        default:
            return false;  // no engine chosen: nothing is sent
    }
}


void SaveClipboardText() {
    if (!Busy()) return SaveNow();
    Queued item;
    item.kind = Queued::Kind::SaveClipboard;
    Enqueue(std::move(item));
}

void RestoreClipboardText() {
    // While a paste of ours is unread, the clipboard must keep its text.
    if (!Busy()) return RestoreNow();
    Queued item;
    item.kind = Queued::Kind::RestoreClipboard;
    Enqueue(std::move(item));
}

bool OutputQueued() { return !gQueue.empty() || !gHeld.empty(); }

void ForgetHeldErases(std::int32_t count) {
    for (auto it = gHeld.begin(); count > 0 && it != gHeld.end();) {
        if (!it->users && it->kind == Queued::Kind::Record && it->record.wVk == kVkBack) {
            const bool release = (it->record.dwFlags & platform::kKeyEventKeyUp) != 0;
            it = gHeld.erase(it);
            if (release) --count;  // a press and its release make one erase
        } else {
            ++it;
        }
    }
}

void ReleaseHeldOutput() {
    // Sending what was held may hold more: keys the user typed meanwhile.
    while (!Holding() && !gHeld.empty()) {
        std::deque<Queued> held;
        held.swap(gHeld);
        for (Queued& item : held) Enqueue(std::move(item));
        Drain();
    }
}

bool OutputOnItsWay() { return Busy() || gState == QueueState::SendingAsKeys; }

bool DelayPassedKey(const platform::KeyHookEvent& event, bool passed) {
    if (event.dwExtraInfo == InjectedMarker) {
        OursCameBack();
        return false;
    }
    // Under Wine the application hands every key to the hook before it gets
    // to our Ctrl+V: a stream of keys is no sign of a window that never reads.
    if (gState == QueueState::WaitingForRead && gReader == Reader::OurPaste)
        platform::StartClipboardTimer(kPasteReadTimeoutMs);
    if (!passed) return false;
    const bool usersPaste = HookSession().sinhalaMode && IsUsersPasteKey(event);
    if (SendsAtOnce() && !OursOnTheirWay()) {
        if (usersPaste) UsersPasteGoesOut();
        return false;
    }
    Queued item;
    item.kind = usersPaste ? Queued::Kind::UsersPasteKey : Queued::Kind::Record;
    item.users = true;
    platform::KeyboardInput& input = item.record;
    if (event.vkCode == kVkPacket) {
        input.wScan = static_cast<std::uint16_t>(event.scanCode);
        input.dwFlags = platform::kKeyEventUnicode;
    } else {
        input.wVk = static_cast<std::uint16_t>(event.vkCode);
        input.wScan = static_cast<std::uint16_t>(event.scanCode);
        if (event.flags & kHookExtended) input.dwFlags |= platform::kKeyEventExtendedKey;
    }
    if (event.flags & kHookUp) input.dwFlags |= platform::kKeyEventKeyUp;
    input.dwExtraInfo = InjectedMarker;
    input.time = platform::TickCount();
    // Nothing queued: sent again at once, it goes behind our events.
    SendOrQueue(std::move(item));
    return true;
}

bool DelayMouseButton(const platform::MouseHookEvent& event) {
    if (event.dwExtraInfo == InjectedMarker) {
        OursCameBack();
        return false;
    }
    if (!event.button || (SendsAtOnce() && !OursOnTheirWay())) return false;
    Queued item;
    item.kind = Queued::Kind::MouseButton;
    item.mouse = event;
    SendOrQueue(std::move(item));
    return true;
}

void ForgetEventsOnTheirWay() { gOnTheirWay = 0; }

void WatchUsersKeysFromQueue(UsersKeyWatcher watcher) { gUsersKeyWatcher = watcher; }


void ResetOutputEngines() {
    gQueue.clear();
    gHeld.clear();
    gInSystemCall = 0;
    gState = QueueState::Idle;
    gReader = Reader::OurPaste;
    gRestoreWhenRead = false;
    gAnotherReader = false;
    gCtrlVOwed = false;
    gOwedText.clear();
    gRestoredSequence = 0;
    gOnTheirWay = 0;
    gQueueWindow = 0;
    gUsersItemSent = false;
}
