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
//                 |  is queued behind it    |  limit, or    |  paste stays on  |
//                 +-------------------------+  taken back   |  the clipboard;  |
//                                              (see below)  |  texts go as     |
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
// cannot take its text. Lag, never damage. A paste that another program
// read while its Ctrl+V was on its way (a clipboard manager that started
// meanwhile) may have found the clipboard taken: it is taken back from the
// clipboard, an empty text put in its place, and its text goes as key
// presses too (TakeBackRacedPaste).
#include "input/Output.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "base/Trace.h"
#include "engine/Global.h"
#include "engine/TextHelpers.h"
#include "input/KeyStep.h"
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

// The queue's state, as drawn above. Sending is not kept as a state of its
// own: it is the count of calls to the system this thread is inside (or a
// Ctrl+V owed).
enum class QueueState { Idle, Sending, WaitingForRead, SendingAsKeys };

// What WaitingForRead waits for: the application to read our last paste
// (its Ctrl+V went out), the user's own paste that went out last, or, before
// our paste's Ctrl+V goes out, another program that reads every new
// clipboard (a clipboard manager) to have asked for our text and let go of
// the clipboard: while it holds the clipboard, the application's paste finds
// it taken and pastes nothing.
enum class Reader { OurPaste, UsersPaste, AnotherProgramFirst };

// How long a paste's Ctrl+V waits for another program that reads every new
// clipboard.
constexpr std::uint32_t kAnotherReaderWaitMs = 300;

// Our events the system has taken but not yet handed back to the hook are
// forgotten when none came back for this long (the hook was off, or the
// system refused an event).
constexpr std::uint32_t kOnTheirWayLimitMs = 1000;

// The text as a Unicode key press, low code units included.
platform::KeyboardInput UnicodePress(char16_t unit) {
    platform::KeyboardInput input;
    input.wScan = static_cast<std::uint16_t>(unit);
    input.dwFlags = platform::kKeyEventUnicode;
    input.dwExtraInfo = InjectedMarker;
    return input;
}

// The record for SendKeyInput's key or code unit.
platform::KeyboardInput KeyInput(std::int32_t code, bool keyUp) {
    // A UTF-16 code unit: always a press, never followed by a release.
    if (code >= 256) return UnicodePress(static_cast<char16_t>(code));
    platform::KeyboardInput input;
    input.wVk = static_cast<std::uint16_t>(code);
    input.wScan = static_cast<std::uint16_t>(
        platform::MapVirtualKeyCode(static_cast<std::uint32_t>(code), platform::kMapVkToVsc));
    input.dwFlags = keyUp ? platform::kKeyEventKeyUp : 0;
    input.dwExtraInfo = InjectedMarker;
    return input;
}

// The part of a paste's text that goes as key presses when the paste cannot.
std::u16string_view Delivered(std::u16string_view text) { return text.substr(0, DeliveredLength(text)); }

bool IsUsersPasteKey(const platform::KeyHookEvent& event) {
    const bool press = (event.flags & ~kHookExtended) == 0;
    const TypingSession& session = HookSession();
    return press && ((event.vkCode == kVkV && CtrlAltDown(session)) ||
                     (event.vkCode == kVkInsert && session.shiftDown && !CtrlAltDown(session)));
}

// The output queue: everything this thread sends to the foreground
// application goes through it, in order, and waits in it while a paste is
// unread. Its state is one QueueState; the fields below it are grouped by
// the state they belong to. A fresh object is an idle queue.
class OutputQueue {
public:
    void SendRecord(const platform::KeyboardInput& input);
    void SendKeybd(std::uint8_t vk, std::uint8_t scan, std::uint16_t flags);
    void TypeText(std::u16string_view text);
    bool Paste(std::u16string_view text);
    void SaveClipboard();
    void RestoreClipboard();
    bool AnythingQueued() const { return !queue_.empty() || !held_.empty(); }
    std::vector<platform::KeyHookEvent> UsersKeysWaiting() const;
    void ForgetHeldErases(std::int32_t count);
    void ReleaseHeld() {
        // Sending what was held may hold more: keys the user typed meanwhile.
        while (!Holding() && !held_.empty()) QueueHeld();
        if (!InsideASystemCall()) editAt_ = held_.size();  // an edit is out, or held whole
    }
    bool OnItsWay() const { return Busy() || state_ == QueueState::SendingAsKeys; }
    bool DelayPassedKey(const platform::KeyHookEvent& event, bool passed);
    bool DelayMouseButton(const platform::MouseHookEvent& event);
    void ForgetEventsOnTheirWay() { onTheirWay_ = 0; }
    void WatchUsersKeys(UsersKeyWatcher watcher) { usersKeyWatcher_ = watcher; }
    void OnClipboardNotice(platform::ClipboardNotice notice);
    const std::u16string& SavedUsersText() const { return savedClipboardText_; }

private:
    // One piece of output that waits for its turn.
    struct Item {
        enum class Kind { Record, UsersPasteKey, Keybd, Paste, SaveClipboard, RestoreClipboard, MouseButton };
        Kind kind = Kind::Record;
        bool users = false;                // a key of the user's, sent again
        platform::KeyboardInput record{};  // Record, UsersPasteKey
        platform::MouseHookEvent mouse{};  // MouseButton
        std::uint8_t vk = 0, scan = 0;     // Keybd
        std::uint16_t flags = 0;           // Keybd
        std::u16string text;               // Paste
        // The foreground window when it began to wait.
        platform::WindowHandle window = 0;
        // Ours, and it types or erases in the application.
        bool Edits() const { return !users && (kind == Kind::Record || kind == Kind::Paste); }
        bool Erases() const { return Edits() && kind == Kind::Record && record.wVk == kVkBack; }
    };

    // Inside a call of ours to the system that sends or uses the clipboard,
    // the thread may take the hook's calls for the user's keys and clicks
    // meanwhile (Windows and Wine deliver them to a thread that waits inside
    // such a call). Whatever those keys and clicks give, and the keys and
    // clicks themselves, must reach the application after what this thread
    // is sending: it is held, in order, and joins the queue once the sending
    // is over (ReleaseHeld).
    class SystemCall {
    public:
        explicit SystemCall(OutputQueue& queue) : queue_(queue) { ++queue_.inSystemCall_; }
        ~SystemCall() { --queue_.inSystemCall_; }
        SystemCall(const SystemCall&) = delete;
        SystemCall& operator=(const SystemCall&) = delete;

    private:
        OutputQueue& queue_;
    };

    // A change of state, noted in the trace (numbered as the enum: 0 Idle,
    // 2 WaitingForRead, 3 SendingAsKeys).
    void SetState(QueueState state) {
        if (trace::Enabled() && state != state_) trace::Note(trace::Event::QueueState, 0, 0, static_cast<int>(state));
        state_ = state;
        if (state != QueueState::SendingAsKeys) tookBack_ = false;
    }

    // The clipboard still holds what our last paste put there.
    bool ClipboardIsOurs() const {
        return pastedSequence_ != 0 && platform::ClipboardSequenceNumber() == pastedSequence_;
    }

    bool Holding() const { return inSystemCall_ > 0; }
    // Inside a call of ours to the system, not only behind an owed Ctrl+V.
    bool InsideASystemCall() const { return inSystemCall_ > (ctrlVOwed_ ? 1 : 0); }
    // Output may go out at once: nothing queued and nothing held.
    bool SendsAtOnce() const { return queue_.empty() && !Holding(); }
    // The state as drawn above.
    QueueState CurrentState() const { return Holding() ? QueueState::Sending : state_; }
    // Output must take its turn behind what waits.
    bool Busy() const { return CurrentState() == QueueState::WaitingForRead || !SendsAtOnce(); }

    // An event of ours goes out at `tick`.
    void Sent(std::uint32_t tick) {
        ++onTheirWay_;
        lastSentTick_ = tick;
    }
    void Sent() { Sent(platform::TickCount()); }
    bool OursOnTheirWay();
    // An event of ours came back through a hook: it is on its way no longer.
    void OursCameBack() {
        if (onTheirWay_ > 0) --onTheirWay_;
    }

    void SendRecordNow(platform::KeyboardInput input);
    void KeybdNow(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags);
    void MouseNow(const platform::MouseHookEvent& event);
    void TypeUnicodeUnits(std::u16string_view text);
    void TakeBackRacedPaste();
    void WaitForRead(Reader reader, std::uint32_t milliseconds);
    bool KeepUsersClipboard();
    void LeaveAsKeysIfClipboardChanged();
    void OweCtrlV(std::uint32_t milliseconds);
    void Paid();
    void PayCtrlV();
    void SendCtrlV();
    bool StartPaste(const std::u16string& text);
    void SaveNow();
    void RestoreNow();
    void UsersPasteGoesOut();
    void ExecuteItem(const Item& item);
    void LoseWindow(platform::WindowHandle window);
    void Execute(const Item& item);
    void Drain();
    void Enqueue(Item item);
    void SendOrQueue(Item item);
    void QueueHeld();

    QueueState state_ = QueueState::Idle;
    std::deque<Item> queue_;

    // The user's clipboard text, kept to be given back, and the clipboard's
    // sequence number right after our last paste (0 when the clipboard
    // holds nothing of ours).
    std::u16string savedClipboardText_;
    std::uint32_t pastedSequence_ = 0;
    // The text of our last paste: it goes as key presses should the
    // clipboard lose it while its Ctrl+V is owed.
    std::u16string pasteText_;

    // WaitingForRead: what it waits for.
    Reader reader_ = Reader::OurPaste;

    // SendingAsKeys: the user's clipboard cannot be given back over our
    // unread paste: it is given back once that paste is read.
    bool restoreWhenRead_ = false;
    // SendingAsKeys after a paste was taken back (TakeBackRacedPaste): it
    // lasts until the empty text in its place is read, or for as long as a
    // paste is waited for.
    bool tookBack_ = false;

    // Sending: the calls to the system this thread is inside, and what the
    // hooks gave meanwhile, held.
    int inSystemCall_ = 0;
    std::deque<Item> held_;
    // Behind an owed Ctrl+V, the rest of the edit being applied (and the
    // user's key it was for) is held too, and goes before what the hooks
    // gave inside its calls to the system: those came while it went out.
    // Where in `held_` it goes.
    std::size_t editAt_ = 0;
    // Another program asked for our offered text: from then on each paste's
    // Ctrl+V waits for it (Reader::AnotherProgramFirst), until once it does
    // not come. The Ctrl+V is owed meanwhile; its text goes as key presses
    // should the clipboard lose it first; an owed Ctrl+V counts as a call to
    // the system. Before such a program is known, the first paste over a
    // clipboard that was not ours owes its Ctrl+V for the platform's settle
    // (UnknownReaderSettleMs): a program woken by the change has asked for
    // the text by then, or is not there. `owedWaitMs_`: how long the owed
    // Ctrl+V waits this time.
    bool anotherReader_ = false;
    bool ctrlVOwed_ = false;
    std::uint32_t owedWaitMs_ = 0;

    // The sequence number of the user's text as our last giving back left it.
    std::uint32_t restoredSequence_ = 0;

    // Our events the system has taken but not yet handed back to the hook. A
    // key or click of the user's that the hook meets while some are on their
    // way was made before them: let through, it would reach the application
    // ahead of our output.
    int onTheirWay_ = 0;
    std::uint32_t lastSentTick_ = 0;

    UsersKeyWatcher usersKeyWatcher_ = nullptr;
};

// The hook thread's queue. The system calls the hook procedures and the
// clipboard owner's window procedure with nothing but the event, and the
// output functions are called from under them: the one queue is reached by
// name.
OutputQueue gHookQueue;

void OnClipboardNotice(platform::ClipboardNotice notice) { gHookQueue.OnClipboardNotice(notice); }

bool OutputQueue::OursOnTheirWay() {
    if (onTheirWay_ > 0 && platform::TickCount() - lastSentTick_ > kOnTheirWayLimitMs) onTheirWay_ = 0;
    return onTheirWay_ > 0;
}

// A record's time is the tick it goes out at, read once for it and for the
// count of our events on their way.
void OutputQueue::SendRecordNow(platform::KeyboardInput input) {
    input.time = platform::TickCount();
    Sent(input.time);
    SystemCall call(*this);
    platform::SendKeyboardInput(input);
}

void OutputQueue::KeybdNow(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags) {
    Sent();
    SystemCall call(*this);
    platform::KeybdEvent(vk, scan, flags, InjectedMarker);
}

void OutputQueue::MouseNow(const platform::MouseHookEvent& event) {
    Sent();
    SystemCall call(*this);
    platform::SendMouseInput(event, InjectedMarker);
}

void OutputQueue::WaitForRead(Reader reader, std::uint32_t milliseconds) {
    SetState(QueueState::WaitingForRead);
    reader_ = reader;
    platform::StartClipboardTimer(milliseconds);
}

// For when the clipboard is taken.
void OutputQueue::TypeUnicodeUnits(std::u16string_view text) {
    for (char16_t unit : text) SendRecordNow(UnicodePress(unit));
}

// Before a paste: a clipboard that changed since our last paste (a copy the
// user made, or the clipboard as Sinhala mode found it) belongs to the user,
// and its text is kept to be given back. False when it cannot be read: then
// nothing may overwrite it.
bool OutputQueue::KeepUsersClipboard() {
    if (ClipboardIsOurs()) return true;
    std::u16string text;
    if (!platform::ReadClipboardText(text)) return false;
    savedClipboardText_ = std::move(text);
    return true;
}

// SendingAsKeys lasts while our unread paste is on the clipboard: once
// another program replaced it, no text of ours is left to protect.
void OutputQueue::LeaveAsKeysIfClipboardChanged() {
    if (state_ == QueueState::SendingAsKeys && !ClipboardIsOurs()) SetState(QueueState::Idle);
}

// A paste whose Ctrl+V is owed is still being sent: what comes meanwhile is
// held behind it, as inside a call to the system.
void OutputQueue::OweCtrlV(std::uint32_t milliseconds) {
    ctrlVOwed_ = true;
    ++inSystemCall_;
    owedWaitMs_ = milliseconds;
    WaitForRead(Reader::AnotherProgramFirst, milliseconds);
}

void OutputQueue::Paid() {
    ctrlVOwed_ = false;
    --inSystemCall_;
}

// The owed Ctrl+V goes out now, and the paste waits for its reading.
void OutputQueue::PayCtrlV() {
    Paid();
    WaitForRead(Reader::OurPaste, kPasteReadTimeoutMs);
    SendCtrlV();
}

void OutputQueue::OnClipboardNotice(platform::ClipboardNotice notice) {
    if (notice == platform::ClipboardNotice::ReadByAnother) {
        const bool raced = !ctrlVOwed_ && state_ == QueueState::WaitingForRead && reader_ == Reader::OurPaste;
        anotherReader_ = true;
        if (ctrlVOwed_) PayCtrlV();
        if (raced) TakeBackRacedPaste();
    } else if (ctrlVOwed_) {
        if (notice == platform::ClipboardNotice::Read) {
            // The clipboard lost our text before its Ctrl+V went out: the
            // text goes as key presses instead.
            Paid();
            SetState(QueueState::Idle);
            TypeUnicodeUnits(Delivered(pasteText_));
        } else if (owedWaitMs_ < kAnotherReaderWaitMs && platform::ClipboardOpenElsewhere()) {
            // The settle is over while a program has the clipboard open: it
            // may be one that reads every new clipboard, and it is waited
            // for as a known one.
            owedWaitMs_ = kAnotherReaderWaitMs;
            WaitForRead(Reader::AnotherProgramFirst, kAnotherReaderWaitMs);
        } else {
            anotherReader_ = false;  // it did not come: it is gone
            PayCtrlV();
        }
    } else if (notice == platform::ClipboardNotice::Read ||
               (tookBack_ && notice == platform::ClipboardNotice::TimerDue)) {
        if (state_ == QueueState::WaitingForRead || tookBack_) platform::StopClipboardTimer();
        SetState(QueueState::Idle);
        if (restoreWhenRead_) {
            restoreWhenRead_ = false;
            if (SendsAtOnce()) {
                RestoreNow();
            } else {
                Item item;
                item.kind = Item::Kind::RestoreClipboard;
                queue_.push_front(std::move(item));  // it was due before what waits
            }
        }
    } else if (state_ == QueueState::WaitingForRead) {
        // Our paste stayed unread: it stays on the clipboard, since the
        // application may still get to its Ctrl+V, and what follows goes as
        // key presses. The user's own paste is only waited for a while.
        SetState(reader_ == Reader::OurPaste && ClipboardIsOurs() ? QueueState::SendingAsKeys : QueueState::Idle);
    }
    Drain();
    ReleaseHeld();
}

// A program that reads every new clipboard asked for our offered text after
// its Ctrl+V had gone out (one not known yet, started while the clipboard
// was ours, or one that came late): the application's paste may have found
// the clipboard taken and pasted nothing, or may still come. The text is
// taken back, an empty one offered in its place, and it goes as key presses
// instead; so does what follows, until the empty text is read (the
// application got to the Ctrl+V, which pasted nothing) or a paste's wait has
// passed: a paste offered before then, or the user's text given back, would
// be the Ctrl+V's. Read meanwhile, the text stays, and its Read notice is on
// its way.
void OutputQueue::TakeBackRacedPaste() {
    SystemCall call(*this);
    if (!platform::WithdrawClipboardOffer()) return;
    pastedSequence_ = platform::ClipboardSequenceNumber();  // still ours: the user's text comes back over it
    const std::u16string text = std::move(pasteText_);
    pasteText_.clear();
    SetState(QueueState::SendingAsKeys);
    tookBack_ = true;
    platform::StartClipboardTimer(kPasteReadTimeoutMs);
    TypeUnicodeUnits(Delivered(text));
}

void OutputQueue::SendCtrlV() {
    SystemCall call(*this);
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
bool OutputQueue::StartPaste(const std::u16string& text) {
    SystemCall call(*this);
    platform::SetClipboardNoticeCallback(::OnClipboardNotice);
    // A program that reads every new clipboard, not known yet, may be
    // waiting for a change of a clipboard that was not ours: our first
    // paste over it gives it its turn.
    const bool overAnothersClipboard = !ClipboardIsOurs();
    if (!KeepUsersClipboard() || !platform::OfferClipboardText(text)) return false;
    pastedSequence_ = platform::ClipboardSequenceNumber();
    pasteText_ = text;
    const std::uint32_t wait = anotherReader_           ? kAnotherReaderWaitMs
                               : overAnothersClipboard ? platform::UnknownReaderSettleMs()
                                                       : 0;
    if (wait > 0) {
        OweCtrlV(wait);
        return true;
    }
    WaitForRead(Reader::OurPaste, kPasteReadTimeoutMs);
    SendCtrlV();
    return true;
}

void OutputQueue::SaveNow() {
    SystemCall call(*this);
    // Our own last paste is no text of the user's: theirs is kept already.
    if (ClipboardIsOurs()) return;
    std::u16string text;
    if (platform::ReadClipboardText(text)) {
        savedClipboardText_ = std::move(text);
    } else {
        platform::BeepError();
    }
}

void OutputQueue::RestoreNow() {
    SystemCall call(*this);
    // Only our own paste is taken back: a text the user copied since is
    // theirs and stays, and so does a clipboard we never pasted over.
    if (!ClipboardIsOurs()) return;
    if (state_ == QueueState::SendingAsKeys) {
        restoreWhenRead_ = true;  // the application may still read our paste
        return;
    }
    if (!platform::WriteClipboardText(savedClipboardText_)) {
        platform::BeepError();
        return;
    }
    pastedSequence_ = 0;
    restoredSequence_ = platform::ClipboardSequenceNumber();
}

// The user's Ctrl+V or Shift+Insert is about to reach the application, which
// reads the clipboard when it gets to it: our next paste must wait until then.
// The user's text that we gave back is offered again, rendered on request, so
// that its reading shows; a copy of the user's own stays untouched (it may
// hold more than text), and output waits a moment behind its paste instead.
void OutputQueue::UsersPasteGoesOut() {
    // Our unread paste is still on the clipboard: nothing else may go there,
    // and the user's paste gives that text.
    if (state_ == QueueState::SendingAsKeys) return;
    SystemCall call(*this);
    platform::SetClipboardNoticeCallback(::OnClipboardNotice);
    if (restoredSequence_ != 0 && platform::ClipboardSequenceNumber() == restoredSequence_ &&
        platform::OfferClipboardText(savedClipboardText_, false)) {
        restoredSequence_ = platform::ClipboardSequenceNumber();
        WaitForRead(Reader::UsersPaste, kPasteReadTimeoutMs);
    } else {
        WaitForRead(Reader::UsersPaste, kUsersPasteGraceMs);
    }
}

void OutputQueue::ExecuteItem(const Item& item) {
    switch (item.kind) {
        case Item::Kind::Record:
            SendRecordNow(item.record);
            break;
        case Item::Kind::UsersPasteKey:
            UsersPasteGoesOut();
            SendRecordNow(item.record);
            break;
        case Item::Kind::Keybd:
            KeybdNow(item.vk, item.scan, item.flags);
            break;
        case Item::Kind::Paste: {
            // Its text was promised to the application (and counted as ours):
            // should the clipboard refuse it now, or an unread paste of ours
            // still hold it, it goes as key presses.
            LeaveAsKeysIfClipboardChanged();
            if (state_ == QueueState::SendingAsKeys || !StartPaste(item.text)) TypeUnicodeUnits(Delivered(item.text));
            break;
        }
        case Item::Kind::SaveClipboard:
            SaveNow();
            break;
        case Item::Kind::RestoreClipboard:
            RestoreNow();
            break;
        case Item::Kind::MouseButton:
            MouseNow(item.mouse);
            break;
    }
}

// Output of ours that waited finds another window in front than the one it
// was made for (one that popped up, or one the user went to while it
// waited): an erase would take characters of that window's text, and one
// for the window when it is back would count on text that went astray. So
// every erase of ours still waiting for that window is dropped, and the word
// ends, so that no letter typed later erases what went before. What it
// types still goes: lag and stray text, never damage.
void OutputQueue::LoseWindow(platform::WindowHandle window) {
    const auto lost = [window](const Item& item) { return item.Erases() && item.window == window; };
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(), lost), queue_.end());
    held_.erase(std::remove_if(held_.begin(), held_.end(), lost), held_.end());
    EndWord(HookSession(), WordEnd::WindowChange);
}

void OutputQueue::Execute(const Item& item) {
    if (item.users && usersKeyWatcher_ != nullptr) usersKeyWatcher_(true);
    ExecuteItem(item);
    if (item.users && usersKeyWatcher_ != nullptr) usersKeyWatcher_(false);
}

// Sends what waits, in order, up to the next paste that must be read first.
void OutputQueue::Drain() {
    while (state_ != QueueState::WaitingForRead && !queue_.empty() && !Holding()) {
        const Item item = std::move(queue_.front());
        queue_.pop_front();
        if (item.Edits() && item.window != platform::ForegroundWindow()) {
            LoseWindow(item.window);
            if (item.Erases()) continue;
        }
        Execute(item);
    }
}

void OutputQueue::Enqueue(Item item) {
    item.window = platform::ForegroundWindow();
    if (Holding()) {
        if (InsideASystemCall()) held_.push_back(std::move(item));
        else held_.insert(held_.begin() + static_cast<std::ptrdiff_t>(editAt_++), std::move(item));
        return;
    }
    queue_.push_back(std::move(item));
}

// Output goes at once when nothing waits (behind a paste that is only unread
// it may: the application handles it after that paste's Ctrl+V), or behind
// what waits.
void OutputQueue::SendOrQueue(Item item) {
    if (SendsAtOnce()) Execute(item);
    else Enqueue(std::move(item));
}

void OutputQueue::SendRecord(const platform::KeyboardInput& input) {
    if (SendsAtOnce()) {  // as SendOrQueue does, without building the item
        SendRecordNow(input);
        return;
    }
    Item item;
    item.kind = Item::Kind::Record;
    item.record = input;
    SendOrQueue(std::move(item));
}

void OutputQueue::SendKeybd(std::uint8_t vk, std::uint8_t scan, std::uint16_t flags) {
    if (SendsAtOnce()) {
        KeybdNow(vk, scan, flags);
        return;
    }
    Item item;
    item.kind = Item::Kind::Keybd;
    item.vk = vk;
    item.scan = scan;
    item.flags = flags;
    SendOrQueue(std::move(item));
}

void OutputQueue::TypeText(std::u16string_view text) {
    for (char16_t unit : text.substr(0, DeliveredLength(text))) SendRecord(UnicodePress(unit));
}

bool OutputQueue::Paste(std::u16string_view text) {
    LeaveAsKeysIfClipboardChanged();
    if (state_ == QueueState::SendingAsKeys && SendsAtOnce()) {
        TypeText(text);  // behind our unread paste, which keeps the clipboard
        return true;
    }
    if (HookSession().shiftDown) {
        // A held Shift would turn the paste into Ctrl+Shift+V: the
        // application sees it let go of. The user still holds it: the
        // session's Shift is the user's, and a release the user makes
        // meanwhile is theirs to make.
        SendKeybd(kVkRShift, 0, platform::kKeyEventKeyUp);
        SendKeybd(kVkLShift, 0, platform::kKeyEventKeyUp);
    }

    if (Busy()) {
        // The application has not read the paste before: this one waits.
        Item item;
        item.kind = Item::Kind::Paste;
        item.text = text;
        Enqueue(std::move(item));
    } else if (!StartPaste(std::u16string(text))) {
        // No paste without our text on the clipboard.
        platform::BeepError();
        return false;
    }
    return true;
}

void OutputQueue::SaveClipboard() {
    if (!Busy()) return SaveNow();
    Item item;
    item.kind = Item::Kind::SaveClipboard;
    Enqueue(std::move(item));
}

void OutputQueue::RestoreClipboard() {
    // While a paste of ours is unread, the clipboard must keep its text.
    if (!Busy()) return RestoreNow();
    Item item;
    item.kind = Item::Kind::RestoreClipboard;
    Enqueue(std::move(item));
}

void OutputQueue::ForgetHeldErases(std::int32_t count) {
    for (std::size_t i = 0; count > 0 && i < held_.size();) {
        const Item& item = held_[i];
        if (item.Erases()) {
            const bool release = (item.record.dwFlags & platform::kKeyEventKeyUp) != 0;
            held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(i));
            if (i < editAt_) --editAt_;
            if (release) --count;  // a press and its release make one erase
        } else {
            ++i;
        }
    }
}

// What was held joins the queue as it was held, which goes on: a window that
// came to the front meanwhile gets none of its erases (see LoseWindow).
void OutputQueue::QueueHeld() {
    for (Item& item : held_) queue_.push_back(std::move(item));
    held_.clear();
    editAt_ = 0;
    Drain();
}

bool OutputQueue::DelayPassedKey(const platform::KeyHookEvent& event, bool passed) {
    if (event.dwExtraInfo == InjectedMarker) {
        OursCameBack();
        return false;
    }
    // Under Wine the application hands every key to the hook before it gets
    // to our Ctrl+V: a stream of keys is no sign of a window that never reads.
    if (state_ == QueueState::WaitingForRead && reader_ == Reader::OurPaste)
        platform::StartClipboardTimer(kPasteReadTimeoutMs);
    if (!passed) return false;
    const bool usersPaste = HookSession().sinhalaMode && IsUsersPasteKey(event);
    if (SendsAtOnce() && !OursOnTheirWay()) {
        if (usersPaste) UsersPasteGoesOut();
        return false;
    }
    Item item;
    item.kind = usersPaste ? Item::Kind::UsersPasteKey : Item::Kind::Record;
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
    // Nothing queued: sent again at once, it goes behind our events.
    SendOrQueue(std::move(item));
    return true;
}

std::vector<platform::KeyHookEvent> OutputQueue::UsersKeysWaiting() const {
    std::vector<platform::KeyHookEvent> keys;
    for (const std::deque<Item>* items : {&queue_, &held_}) {
        for (const Item& item : *items) {
            const bool key = item.kind == Item::Kind::Record || item.kind == Item::Kind::UsersPasteKey;
            if (!item.users || !key || (item.record.dwFlags & platform::kKeyEventUnicode) != 0) continue;
            platform::KeyHookEvent event;
            event.vkCode = item.record.wVk;
            event.scanCode = item.record.wScan;
            if (item.record.dwFlags & platform::kKeyEventKeyUp) event.flags |= kHookUp;
            if (item.record.dwFlags & platform::kKeyEventExtendedKey) event.flags |= kHookExtended;
            keys.push_back(event);
        }
    }
    return keys;
}

bool OutputQueue::DelayMouseButton(const platform::MouseHookEvent& event) {
    if (event.dwExtraInfo == InjectedMarker) {
        OursCameBack();
        return false;
    }
    if (!event.button || (SendsAtOnce() && !OursOnTheirWay())) return false;
    Item item;
    item.kind = Item::Kind::MouseButton;
    item.mouse = event;
    SendOrQueue(std::move(item));
    return true;
}

}  // namespace

void SendKeyRecord(const platform::KeyboardInput& input) { gHookQueue.SendRecord(input); }

void SendKeyInput(std::int32_t code, bool keyUp) { gHookQueue.SendRecord(KeyInput(code, keyUp)); }

void SendKeybdEvent(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint16_t flags) {
    gHookQueue.SendKeybd(virtualKey, scanCode, flags);
}

void EraseChars(std::int32_t count) {
    if (count <= 0) return;
    // Backspace's scan code is looked up once for the whole erase.
    const platform::KeyboardInput press = KeyInput(kVkBack, false);
    platform::KeyboardInput release = press;
    release.dwFlags |= platform::kKeyEventKeyUp;
    for (std::int32_t i = 0; i < count; ++i) {
        gHookQueue.SendRecord(press);
        gHookQueue.SendRecord(release);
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

void TypeText(std::u16string_view text) { gHookQueue.TypeText(text); }

bool PasteText(std::u16string_view text) { return gHookQueue.Paste(text); }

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

void SaveClipboardText() { gHookQueue.SaveClipboard(); }

void RestoreClipboardText() { gHookQueue.RestoreClipboard(); }

const std::u16string& SavedClipboardText() { return gHookQueue.SavedUsersText(); }

bool OutputQueued() { return gHookQueue.AnythingQueued(); }

void ForgetHeldErases(std::int32_t count) { gHookQueue.ForgetHeldErases(count); }

void ReleaseHeldOutput() { gHookQueue.ReleaseHeld(); }

bool OutputOnItsWay() { return gHookQueue.OnItsWay(); }

std::vector<platform::KeyHookEvent> UsersKeysWaiting() { return gHookQueue.UsersKeysWaiting(); }

bool DelayPassedKey(const platform::KeyHookEvent& event, bool passed) {
    return gHookQueue.DelayPassedKey(event, passed);
}

bool DelayMouseButton(const platform::MouseHookEvent& event) { return gHookQueue.DelayMouseButton(event); }

void ForgetEventsOnTheirWay() { gHookQueue.ForgetEventsOnTheirWay(); }

void WatchUsersKeysFromQueue(UsersKeyWatcher watcher) { gHookQueue.WatchUsersKeys(watcher); }

// A fresh queue: idle, nothing queued or held, no watcher.
void ResetOutputEngines() { gHookQueue = OutputQueue{}; }
