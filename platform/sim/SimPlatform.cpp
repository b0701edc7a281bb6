// The simulated desktop: the platform seam for tests and the lab tool.
#include "platform/sim/SimPlatform.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/Errors.h"
#include "base/Utf8.h"

namespace {

// One event of the desktop's input: a key, or a mouse event.
struct Input {
    // Selects which member counts: Dispatch and HandleInput read pointer when this is true and key
    // when it is false, and the other one keeps its default.
    bool mouse = false;
    platform::KeyHookEvent key{};
    platform::MouseHookEvent pointer{};
};

// All state of the simulated desktop in one record, reached through D(). The defaults here are the
// starting state, since sim::Reset assigns a fresh Desktop over the old one. The functions that
// take the program's calls, the application model (Handle, HandleMouse) and the test controls all
// work on the same fields.
struct Desktop {
    std::vector<sim::Event> events;
    std::u16string appText;
    // Must stay between 0 and appText.size(): InsertAtCaret passes it to insert, which throws
    // beyond the end. Code that replaces appText has to set the caret too.
    std::size_t caret = 0;                 // the application's caret in appText
    std::u16string clipboard;
    std::uint32_t clipboardSequence = 1;   // bumped by every change of the clipboard
    bool clipboardFails = false;
    int beeps = 0;
    std::vector<sim::Message> messages;
    std::uint32_t sleptMs = 0;
    // The desktop's clock in milliseconds. Physical input moves it on by one per event, SleepMs
    // and AdvanceTime by their argument; synthesized events carry the current value without moving
    // it.
    std::uint32_t tick = 1000;
    platform::WindowHandle foreground = 1;
    std::array<std::uint8_t, 256> keyState{};
    bool fileWritesFail = false;
    std::u16string unreadableFile;
    std::size_t fileWriteLimit = SIZE_MAX;  // bytes a write gets onto the disk
    bool iconLoadFails = false;
    bool hookRefused = false;
    std::u16string trayIcon;
    std::u16string keyDisplay;
    bool helperVisible = false;
    std::u16string helperText;
    std::vector<std::u16string> helperCandidates;
    platform::KeyHookCallback hook = nullptr;
    platform::HookHandle hookHandle = 0;
    // One counter serves both hooks, so a keyboard handle and a mouse handle do not coincide
    // between two resets. It starts at 1 because 0 means "no hook".
    platform::HookHandle nextHookHandle = 1;
    bool hookDropped = false;              // the keyboard and the mouse hook both
    platform::MouseHookCallback mouseHook = nullptr;
    platform::HookHandle mouseHookHandle = 0;
    std::array<bool, 256> keyDown{};       // the desktop's key state, by virtual key
    std::uint32_t lastInputTick = 0;
    int hookDepth = 0;                     // > 0 while the hook runs
    // Keys the user types while the program is inside a send, and how many
    // sends go by before (sim::TypeDuringSend).
    std::vector<std::pair<std::uint32_t, std::uint32_t>> typeDuringSend;  // scan code, hook flags
    int sendsBeforeTyping = 0;
    std::vector<Input> queue;  // synthesized, waiting for the hook
    // Index of the next event to dispatch; the entries before it are done. DrainQueue empties the
    // queue once this reaches its end.
    std::size_t queueHead = 0;
    // The application's view of each Ctrl key: Ctrl is held while either is.
    bool appLeftCtrlDown = false, appRightCtrlDown = false;
    bool systemWinDown = false;            // a Windows key held: the system takes the keys
    bool appShiftDown = false;             // and of Shift
    // The application's reading of the clipboard and its own pace.
    bool offerUnread = false;              // text offered for delayed rendering, not read yet
    bool clipboardKeptOut = false;         // the clipboard carries the no-history formats
    bool otherReader = false;              // another program reads every new clipboard at once
    int otherReads = 0;                    // its reads of our offers
    bool otherHolds = false;               // it holds the clipboard open, waiting for our answer
    bool readNoticePending = false;        // the program's message loop has a Read notice to deliver
    platform::ClipboardNoticeCallback clipboardNotice = nullptr;
    bool timerOn = false;
    // A value of tick, meaningful while timerOn is set.
    std::uint32_t timerDue = 0;
    bool appLate = false;                  // delivered events wait for the application to catch up
    bool appPastes = true;                 // Ctrl+V reads the clipboard
    std::vector<Input> appWaiting;
    bool inMessageLoop = false;
    void (*clickWatcher)() = nullptr;
    bool systemLags = false;               // synthesized events wait in the queue
};

// The record is built on first use. Reset assigns into the same object, so a reference from D()
// stays valid, but what it shows is then the new state.
Desktop& D() {
    static Desktop desktop;
    return desktop;
}

// The folders and the login entry: apart from the desktop's typing state.
struct Places {
    // While empty, platform::ProgramFolder falls back to the current folder.
    std::filesystem::path programFolder;
    std::filesystem::path profileFolder;
    std::vector<std::filesystem::path> readOnlyFolders;
    std::u16string startupEntry;
};
Places& P() {
    static Places places;
    return places;
}


// US layout: scan code <-> virtual key.
struct KeyDef {
    std::uint16_t scan;
    std::uint8_t vk;
    // Zero marks a key that gives no character, such as a modifier or an arrow key. Values below
    // 0x20 are control characters, of which Handle types just the Return key's, as a newline.
    char16_t plain;
    char16_t shifted;
};
constexpr KeyDef kKeys[] = {
    {0x1E, 'A', u'a', u'A'}, {0x30, 'B', u'b', u'B'}, {0x2E, 'C', u'c', u'C'}, {0x20, 'D', u'd', u'D'},
    {0x12, 'E', u'e', u'E'}, {0x21, 'F', u'f', u'F'}, {0x22, 'G', u'g', u'G'}, {0x23, 'H', u'h', u'H'},
    {0x17, 'I', u'i', u'I'}, {0x24, 'J', u'j', u'J'}, {0x25, 'K', u'k', u'K'}, {0x26, 'L', u'l', u'L'},
    {0x32, 'M', u'm', u'M'}, {0x31, 'N', u'n', u'N'}, {0x18, 'O', u'o', u'O'}, {0x19, 'P', u'p', u'P'},
    {0x10, 'Q', u'q', u'Q'}, {0x13, 'R', u'r', u'R'}, {0x1F, 'S', u's', u'S'}, {0x14, 'T', u't', u'T'},
    {0x16, 'U', u'u', u'U'}, {0x2F, 'V', u'v', u'V'}, {0x11, 'W', u'w', u'W'}, {0x2D, 'X', u'x', u'X'},
    {0x15, 'Y', u'y', u'Y'}, {0x2C, 'Z', u'z', u'Z'},
    {0x0B, '0', u'0', u')'}, {0x02, '1', u'1', u'!'}, {0x03, '2', u'2', u'@'}, {0x04, '3', u'3', u'#'},
    {0x05, '4', u'4', u'$'}, {0x06, '5', u'5', u'%'}, {0x07, '6', u'6', u'^'}, {0x08, '7', u'7', u'&'},
    {0x09, '8', u'8', u'*'}, {0x0A, '9', u'9', u'('},
    {0x27, 0xBA, u';', u':'}, {0x0D, 0xBB, u'=', u'+'}, {0x33, 0xBC, u',', u'<'}, {0x0C, 0xBD, u'-', u'_'},
    {0x34, 0xBE, u'.', u'>'}, {0x35, 0xBF, u'/', u'?'}, {0x29, 0xC0, u'`', u'~'}, {0x1A, 0xDB, u'[', u'{'},
    {0x2B, 0xDC, u'\\', u'|'}, {0x1B, 0xDD, u']', u'}'}, {0x28, 0xDE, u'\'', u'"'},
    {0x39, 0x20, u' ', u' '}, {0x1C, 0x0D, u'\r', u'\r'}, {0x0E, 0x08, u'\b', u'\b'}, {0x0F, 0x09, u'\t', u'\t'},
    {0x01, 0x1B, 0x1B, 0x1B},
    {0x2A, 0x10, 0, 0}, {0x1D, 0x11, 0, 0}, {0x38, 0x12, 0, 0}, {0x3A, 0x14, 0, 0},
    {0x45, 0x90, 0, 0}, {0x46, 0x91, 0, 0}, {0x5B, 0x5B, 0, 0}, {0x5C, 0x5C, 0, 0},
    {0x3B, 0x70, 0, 0}, {0x3C, 0x71, 0, 0}, {0x3D, 0x72, 0, 0}, {0x3E, 0x73, 0, 0},
    {0x48, 0x26, 0, 0}, {0x4B, 0x25, 0, 0}, {0x4D, 0x27, 0, 0}, {0x50, 0x28, 0, 0},
    {0x47, 0x24, 0, 0}, {0x4F, 0x23, 0, 0}, {0x53, 0x2E, 0, 0}, {0x52, 0x2D, 0, 0},
};

// Direct lookup tables over kKeys, by scan code and by virtual key.
struct KeyTables {
    std::array<const KeyDef*, 256> byScan{};
    std::array<const KeyDef*, 256> byVk{};
    // The first entry for a code wins and codes without an entry stay null. The pointers lead into
    // the static kKeys, so they hold for the whole run.
    KeyTables() {
        for (const auto& k : kKeys) {
            if (!byScan[k.scan]) byScan[k.scan] = &k;
            if (!byVk[k.vk]) byVk[k.vk] = &k;
        }
    }
};
const KeyTables& Tables() {
    static const KeyTables tables;
    return tables;
}

// The range check guards the table index; a code of 256 or more gives null, just like a code
// without a key.
const KeyDef* ByScan(std::uint32_t scan) { return scan < 256 ? Tables().byScan[scan] : nullptr; }
const KeyDef* ByVk(std::uint32_t vk) { return vk < 256 ? Tables().byVk[vk] : nullptr; }

constexpr std::uint8_t kVkBack = 0x08, kVkShift = 0x10, kVkControl = 0x11, kVkMenu = 0x12, kVkLShift = 0xA0,
                       kVkRShift = 0xA1, kVkLControl = 0xA2, kVkRControl = 0xA3, kVkLMenu = 0xA4, kVkRMenu = 0xA5,
                       kVkPacket = 0xE7;
constexpr std::uint8_t kVkPageUp = 0x21, kVkPageDown = 0x22, kVkEnd = 0x23, kVkHome = 0x24, kVkLeft = 0x25,
                       kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28, kVkDelete = 0x2E;

// Text typed at the caret, which ends up after it.
void InsertAtCaret(const std::u16string& text) {
    Desktop& d = D();
    d.appText.insert(d.caret, text);
    d.caret += text.size();
}

// The caret keys: one character left or right, the start or end of the line,
// the start or end of the text; Delete removes the character after the caret.
bool MoveCaret(std::uint32_t vk) {
    Desktop& d = D();
    const std::u16string& t = d.appText;
    switch (vk) {
        case kVkLeft:
            if (d.caret > 0) --d.caret;
            return true;
        case kVkRight:
            if (d.caret < t.size()) ++d.caret;
            return true;
        case kVkHome: {
            // The guard at 0 is needed because caret - 1 would wrap round to the largest value and
            // rfind would search the whole text. In "ab\ncd" with the caret at 4, the search
            // starts at 3, finds the newline at 2 and puts the caret at 3.
            const std::size_t newline = d.caret == 0 ? std::u16string::npos : t.rfind(u'\n', d.caret - 1);
            d.caret = newline == std::u16string::npos ? 0 : newline + 1;
            return true;
        }
        case kVkEnd: {
            // The search includes the caret's own position, so a caret already in front of a
            // newline stays there. In "ab\ncd" a caret at 1 goes to 2.
            const std::size_t newline = t.find(u'\n', d.caret);
            d.caret = newline == std::u16string::npos ? t.size() : newline;
            return true;
        }
        case kVkUp:
        case kVkPageUp:
            d.caret = 0;
            return true;
        case kVkDown:
        case kVkPageDown:
            d.caret = t.size();
            return true;
        case kVkDelete:
            // At the end of the text nothing is removed, yet the key still counts as handled, so
            // Handle does not go on to look for a character.
            if (d.caret < t.size()) d.appText.erase(d.caret, 1);
            return true;
        default:
            return false;
    }
}

// A Ctrl key's event is the right one's: named so, or the generic key with
// the extended flag.
bool IsRightCtrl(const platform::KeyHookEvent& e) {
    return e.vkCode == kVkRControl || (e.vkCode == kVkControl && (e.flags & sim::kHookExtended) != 0);
}

// The desktop's key state after an event went on: either Shift, Ctrl or Alt
// key counts for the generic key.
void NoteKeyState(const platform::KeyHookEvent& e) {
    Desktop& d = D();
    // A packet event carries a code unit and no real key, and a larger code would fall outside
    // keyDown.
    if (e.vkCode >= 256 || e.vkCode == kVkPacket) return;
    const bool down = (e.flags & sim::kHookUp) == 0;
    std::uint32_t vk = e.vkCode;
    if (vk == kVkControl || vk == kVkLControl || vk == kVkRControl) {
        // Each Ctrl key on its own; the generic key is down while either is.
        d.keyDown[IsRightCtrl(e) ? kVkRControl : kVkLControl] = down;
        // With both Ctrl keys held, releasing the left clears its own entry while the generic one
        // stays set, because the right is still down.
        d.keyDown[kVkControl] = d.keyDown[kVkLControl] || d.keyDown[kVkRControl];
        return;
    }
    // Shift and Alt are folded into their generic codes, so KeyIsDown answers for them under the
    // generic code and not under the left or right one.
    if (vk == kVkLShift || vk == kVkRShift) vk = kVkShift;
    if (vk == kVkLMenu || vk == kVkRMenu) vk = kVkMenu;
    d.keyDown[vk] = down;
}

// The application's Ctrl+V: it reads the clipboard now, and a text offered
// for delayed rendering counts as read.
void PasteClipboard() {
    Desktop& d = D();
    // An application that does not paste leaves the offer unread and its timer running, so the
    // program gets a TimerDue notice later in place of Read.
    if (!d.appPastes) return;
    if (d.otherHolds) return;  // the clipboard cannot be opened: nothing is pasted
    if (d.offerUnread) {
        d.offerUnread = false;
        // The notice is only marked here and RunMessageLoop delivers it later, because the paste
        // may happen while the program is still inside a send. Stopping the timer keeps a TimerDue
        // from following the Read.
        d.readNoticePending = true;
        d.timerOn = false;
    }
    InsertAtCaret(d.clipboard);
}

// What the application does with a key event it takes from its queue.
void Handle(const platform::KeyHookEvent& e) {
    // The order of the tests matters: modifiers come first because their releases count too, then
    // releases of other keys are dropped, then the editing keys and Ctrl shortcuts are taken
    // before plain characters.
    Desktop& d = D();
    const bool up = (e.flags & sim::kHookUp) != 0;
    if (e.vkCode == kVkPacket) {  // a Unicode press: the code unit is in the scan field
        // Only the press inserts; the release of the same code unit would otherwise type it a
        // second time.
        if (!up) InsertAtCaret(std::u16string(1, static_cast<char16_t>(e.scanCode)));
        return;
    }
    if (e.vkCode == kVkControl || e.vkCode == kVkLControl || e.vkCode == kVkRControl) {
        (IsRightCtrl(e) ? d.appRightCtrlDown : d.appLeftCtrlDown) = !up;
        return;
    }
    if (e.vkCode == kVkShift || e.vkCode == kVkLShift || e.vkCode == kVkRShift) {
        d.appShiftDown = !up;
        return;
    }
    if (e.vkCode == 0x5B || e.vkCode == 0x5C) {
        d.systemWinDown = !up;
        return;
    }
    if (up || d.systemWinDown) return;  // Windows+key is the system's shortcut
    if (e.vkCode == kVkBack) {
        // The decrement comes first, so the character before the caret goes and the caret ends in
        // its place: "abc" with the caret at 2 becomes "ac" with the caret at 1.
        if (d.caret > 0) d.appText.erase(--d.caret, 1);
        return;
    }
    // This stands before the Ctrl test, so Ctrl with a caret key moves just as the key alone does.
    if (MoveCaret(e.vkCode)) return;
    if (d.appLeftCtrlDown || d.appRightCtrlDown) {
        if (e.vkCode == 'V') PasteClipboard();
        // There is no selection in this model, so the whole text is copied. Going through
        // SetClipboard also raises the sequence number and ends an offer that was still unread.
        if (e.vkCode == 'C') sim::SetClipboard(d.appText);
        // Other Ctrl combinations type nothing; without this return, Ctrl+A would insert an "a".
        return;
    }
    const KeyDef* k = ByVk(e.vkCode);
    // Shift alone picks the character here; Caps Lock has no effect on the application. Tab and
    // Escape lie below 0x20 and insert nothing.
    if (k && k->plain >= 0x20) InsertAtCaret(std::u16string(1, d.appShiftDown ? k->shifted : k->plain));
    else if (k && k->plain == u'\r') InsertAtCaret(u"\n");
}

// A mouse event the application takes from its queue: a press of a button
// puts the caret where it was clicked (a click on the helper bar, which
// takes no focus, leaves it).
void HandleMouse(const platform::MouseHookEvent& e) {
    Desktop& d = D();
    if (!e.button || !e.buttonDown || e.onOwnNoFocusWindow) return;
    // The x coordinate is taken directly as a position in the text. It is held within the text:
    // for "abc", -5 gives 0 and 10 gives 3.
    d.caret = std::min(static_cast<std::size_t>(std::max(e.x, 0)), d.appText.size());
    // Called after the caret has moved, so the watcher sees the new position.
    if (d.clickWatcher != nullptr) d.clickWatcher();
}

void HandleInput(const Input& input) {
    if (input.mouse) HandleMouse(input.pointer);
    else Handle(input.key);
}

// An event that reached the application: handled at once, or queued for an
// application that is behind.
void Deliver(const Input& input) {
    Desktop& d = D();
    // The waiting events stay in arrival order until ApplicationHandles takes them.
    if (d.appLate) d.appWaiting.push_back(input);
    else HandleInput(input);
}

// Hands one event to its hook, then, unless swallowed, to the application.
int Dispatch(const Input& input) {
    // Returns the hook's answer. Any value but 0 swallows the event: neither the key state nor the
    // application learns of it. With no hook, or a dropped one, the result stays 0 and the event
    // passes.
    Desktop& d = D();
    int result = 0;
    if (!d.hookDropped) {
        // While the depth is above 0, DrainQueue and RunMessageLoop hold back, so events the hook
        // sends are queued instead of running inside it. It is a counter and not a flag because
        // TypeIfInsideSend can dispatch a further key from within a hook's own send.
        ++d.hookDepth;
        if (input.mouse && d.mouseHook) result = d.mouseHook(input.pointer);
        if (!input.mouse && d.hook)
            result = d.hook(0, (input.key.flags & sim::kHookUp) ? 0x101 : 0x100, &input.key);
        --d.hookDepth;
    }
    if (result == 0) {
        // The state changes after the hook has let the event by, so KeyIsDown called from the hook
        // still shows the keys as they were before this event.
        if (!input.mouse) NoteKeyState(input.key);
        Deliver(input);
    }
    return result;
}

int Dispatch(const platform::KeyHookEvent& e) {
    Input input;
    input.key = e;
    return Dispatch(input);
}

// Synthesized events wait while the hook runs, like the system's input queue.
void DrainQueue() {
    Desktop& d = D();
    while (d.hookDepth == 0 && !d.systemLags && d.queueHead < d.queue.size()) {
        // The event is copied and the head moved on before the dispatch, since the hook may append
        // to the queue and reallocate it, and a nested drain must begin with the next event.
        const Input input = d.queue[d.queueHead++];
        Dispatch(input);
    }
    // The vector is cleared only when nothing is left; events held back by a lagging system or a
    // running hook keep their place.
    if (d.queueHead == d.queue.size()) {
        d.queue.clear();
        d.queueHead = 0;
    }
}

void Synthesize(const Input& input) {
    // Even an event that could go at once passes through the queue, so it cannot overtake earlier
    // ones still waiting there. Sent from inside a hook, it waits until a later DrainQueue finds
    // the hook finished.
    D().queue.push_back(input);
    DrainQueue();
}

void Synthesize(const platform::KeyHookEvent& e) {
    Input input;
    input.key = e;
    Synthesize(input);
}

bool TimerIsDue() {
    const Desktop& d = D();
    // The signed difference keeps the test right when the 32-bit clock wraps: due at 0xFFFFFFF0
    // with the tick at 0x10 gives 32, so the timer is due, where a plain comparison would say no.
    // It holds for spans below 2^31 ms.
    return d.timerOn && static_cast<std::int32_t>(d.tick - d.timerDue) >= 0;
}

// Where bare file names lead: the process's current directory, or the
// directory given to sim::SetFileDirectory (kept across Reset).
std::filesystem::path& FileDirectory() {
    static std::filesystem::path directory;
    return directory;
}

std::filesystem::path PathOf(const std::u16string& name) {
    // An absolute name stays as it is, because joining a path with an absolute one yields the
    // latter.
    return FileDirectory().empty() ? std::filesystem::path(name) : FileDirectory() / std::filesystem::path(name);
}

// Windows-1252, the usual ANSI code page; undefined bytes map to themselves.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The keys of TypeDuringSend, once their send has come: each goes to the
// hooks right here, inside the program's call, and reaches the application
// if they let it through. The message loop does not run meanwhile.
void TypeIfInsideSend() {
    Desktop& d = D();
    if (d.typeDuringSend.empty()) return;
    // A count of 2 lets two sends pass and types during the third. Keyboard sends and clipboard
    // offers count; SendMouseInput does not.
    if (d.sendsBeforeTyping > 0) {
        --d.sendsBeforeTyping;
        return;
    }
    // The keys are taken out before the first is dispatched. The hook may send something in answer
    // to one of them, which comes back here and must find the list empty.
    const auto keys = std::move(d.typeDuringSend);
    d.typeDuringSend.clear();
    for (const auto& [scan, flags] : keys) {
        platform::KeyHookEvent e;
        e.scanCode = scan;
        e.vkCode = platform::MapVirtualKeyCode(scan, platform::kMapVscToVk);
        e.flags = flags;
        // The clock moves on and the last input tick follows, as for a physical key, so the
        // program sees this as the user's activity.
        e.time = ++d.tick;
        d.lastInputTick = d.tick;
        // The queue is not drained afterwards: what the hook sends in answer to these keys waits
        // for the next Synthesize or for the end of the physical event being handled.
        Dispatch(e);
    }
}

}  // namespace

namespace platform {

void SendKeyboardInput(const KeyboardInput& in) {
    Desktop& d = D();
    // The log keeps the call as the program made it, before any hook runs, so a swallowed event is
    // recorded as well.
    d.events.push_back({sim::Event::Api::SendInput, in.wVk, in.wScan, in.dwFlags, in.time, in.dwExtraInfo});
    KeyHookEvent e;
    const bool unicode = (in.dwFlags & kKeyEventUnicode) != 0;
    // A Unicode event gets the packet key code and keeps its code unit in scanCode, where Handle
    // picks it up.
    e.vkCode = unicode ? kVkPacket : in.wVk;
    e.scanCode = in.wScan;
    e.flags = sim::kHookInjected | ((in.dwFlags & kKeyEventKeyUp) ? sim::kHookUp : 0) |
              ((in.dwFlags & kKeyEventExtendedKey) ? sim::kHookExtended : 0);
    e.time = d.tick;
    e.dwExtraInfo = in.dwExtraInfo;
    Synthesize(e);
    // Outside a hook, the program's own event has been dispatched by now and the user's keys
    // follow it. Inside a hook it is still queued, so the user's keys reach the application first.
    if (!d.typeDuringSend.empty()) TypeIfInsideSend();
}

void KeybdEvent(std::uint8_t vk, std::uint8_t scan, std::uint32_t flags, std::uintptr_t extraInfo) {
    Desktop& d = D();
    d.events.push_back({sim::Event::Api::KeybdEvent, vk, scan, flags, 0, extraInfo});
    KeyHookEvent e;
    e.vkCode = vk;
    e.scanCode = scan;
    e.flags = sim::kHookInjected | ((flags & kKeyEventKeyUp) ? sim::kHookUp : 0) |
              ((flags & kKeyEventExtendedKey) ? sim::kHookExtended : 0);
    e.time = d.tick;
    e.dwExtraInfo = extraInfo;
    Synthesize(e);
    if (!d.typeDuringSend.empty()) TypeIfInsideSend();
}

void SendMouseInput(const MouseHookEvent& event, std::uintptr_t extraInfo) {
    Desktop& d = D();
    // The log entry puts x where a key event has its scan code, cut to 16 bits, and the button
    // state in the flags. The dispatched event keeps the full x.
    d.events.push_back({sim::Event::Api::Mouse, 0, static_cast<std::uint16_t>(event.x),
                        event.buttonDown ? 1u : 0u, d.tick, extraInfo});
    Input input;
    input.mouse = true;
    input.pointer = event;
    input.pointer.dwExtraInfo = extraInfo;
    Synthesize(input);
}

std::uint32_t MapVirtualKeyCode(std::uint32_t code, std::uint32_t mapType) {
    if (mapType == kMapVscToVk) {
        // The right Shift key has no entry in kKeys, so it is answered here, with the generic
        // Shift code and not the right-hand one. A result of 0 means the code is not known.
        if (code == sim::kScanRightShift) return kVkShift;
        const KeyDef* k = ByScan(code);
        return k ? k->vk : 0;
    }
    if (mapType == kMapVkToVsc) {
        switch (code) {
            // kKeys lists Shift and Ctrl under their generic codes only, so the left and right
            // codes need their own answers. The generic ones are found through the table.
            case kVkLShift: return 0x2A;
            case kVkRShift: return 0x36;
            case kVkLControl: case kVkRControl: return 0x1D;
            default: break;
        }
        const KeyDef* k = ByVk(code);
        return k ? k->scan : 0;
    }
    return 0;
}

bool KeyIsDown(std::uint32_t vk) { return vk < 256 && D().keyDown[vk]; }

void ReadKeyboardState(std::uint8_t state[256]) {
    // This is the state a test set with SetKeyboardState. It is separate from keyDown, so
    // simulated key events do not change it and KeyIsDown may answer differently.
    std::copy(D().keyState.begin(), D().keyState.end(), state);
}

int TranslateToAscii(std::uint32_t vk, std::uint32_t, const std::uint8_t state[256], char16_t out[2]) {
    const KeyDef* k = ByVk(vk);
    if (!k || k->plain == 0) return 0;
    // In a keyboard state array the high bit means the key is held and the low bit that it is
    // toggled on, hence the different masks for Shift and Caps Lock.
    const bool shift = (state[kVkShift] & 0x80) != 0;
    const bool caps = (state[0x14] & 0x01) != 0;
    char16_t c = shift ? k->shifted : k->plain;
    // Caps Lock affects letters alone and reverses Shift: with both, the A key first gives 'A' and
    // then goes back to 'a', while the 1 key with Shift stays '!'.
    if (caps && c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    else if (caps && c >= u'A' && c <= u'Z' && shift) c = static_cast<char16_t>(c + 32);
    out[0] = c;
    return 1;
}

HookHandle SetKeyboardHook(KeyHookCallback callback) {
    Desktop& d = D();
    // A refusal leaves a hook installed earlier in place, with its handle still valid.
    if (d.hookRefused) return 0;
    d.hook = callback;
    // The dropped flag is shared, so installing either hook brings events back to both callbacks.
    d.hookDropped = false;
    d.hookHandle = d.nextHookHandle++;
    return d.hookHandle;
}

void UnhookKeyboardHook(HookHandle hook) {
    Desktop& d = D();
    // Only the handle of the latest installation counts. After a second SetKeyboardHook the first
    // handle matches no more, and unhooking with it leaves the newer hook alone.
    if (hook != 0 && hook == d.hookHandle) {
        d.hook = nullptr;
        d.hookHandle = 0;
    }
}

HookHandle SetMouseHook(MouseHookCallback callback) {
    Desktop& d = D();
    d.mouseHook = callback;
    d.hookDropped = false;
    d.mouseHookHandle = d.nextHookHandle++;
    return d.mouseHookHandle;
}

void UnhookMouseHook(HookHandle hook) {
    Desktop& d = D();
    if (hook != 0 && hook == d.mouseHookHandle) {
        d.mouseHook = nullptr;
        d.mouseHookHandle = 0;
    }
}

WindowHandle ForegroundWindow() { return D().foreground; }
void BeepError() { ++D().beeps; }
void ShowMessage(const std::u16string& text, const std::u16string& caption) {
    D().messages.push_back({text, caption});
}
void SleepMs(std::uint32_t ms) {
    // Time passes but the message loop does not run, so a clipboard timer that falls due during
    // the sleep waits for the next RunMessageLoop.
    D().sleptMs += ms;
    D().tick += ms;
}
std::uint32_t TickCount() { return D().tick; }
std::uint32_t LastInputTick() { return D().lastInputTick; }

bool ReadClipboardText(std::u16string& text) {
    // On failure the caller's text is left untouched. On success the program's own read does not
    // count as the target's: an offer stays unread until the application pastes.
    if (D().clipboardFails) return false;
    text = D().clipboard;
    return true;
}

bool WriteClipboardText(const std::u16string& text) {
    if (D().clipboardFails) return false;
    sim::SetClipboard(text.substr(0, text.find(u'\0')));  // the clipboard's text ends at its first U+0000
    return true;
}

std::uint32_t ClipboardSequenceNumber() { return D().clipboardSequence; }

bool OfferClipboardText(const std::u16string& text, bool keepOutOfHistory) {
    // This has to come first: SetClipboard inside it clears the no-history mark and turns an older
    // unread offer into a pending notice, so the fields for the new offer can only be set
    // afterwards. On failure the older offer stays as it was.
    if (!WriteClipboardText(text)) return false;
    // The notice that an older offer left the clipboard unread is dropped:
    // it would be taken for this one's reading.
    D().readNoticePending = false;
    D().clipboardKeptOut = keepOutOfHistory;
    D().offerUnread = true;
    // Another program that reads every new clipboard asks for it at once,
    // and gets nothing (the platform renders only for the target). It holds
    // the clipboard until the program's message loop has answered it.
    if (D().otherReader) {
        ++D().otherReads;
        D().otherHolds = true;
    }
    // An offer counts as a send, so the user can type in the middle of it. With another reader
    // holding the clipboard, a Ctrl+V typed now pastes nothing.
    if (!D().typeDuringSend.empty()) TypeIfInsideSend();
    return true;
}

// Without a simulated reader nothing can read the clipboard unseen: pastes
// go at once, as every test of the clipboard path expects.
std::uint32_t UnknownReaderSettleMs() { return D().otherReader ? 50 : 0; }

bool ClipboardOpenElsewhere() { return D().otherHolds; }

bool WithdrawClipboardOffer() {
    Desktop& d = D();
    if (!d.offerUnread || d.clipboardFails) return false;
    d.offerUnread = false;  // taken back: no read of it to tell
    return OfferClipboardText(u"", true);
}

void SetClipboardNoticeCallback(ClipboardNoticeCallback callback) { D().clipboardNotice = callback; }

void StartClipboardTimer(std::uint32_t milliseconds) {
    D().timerOn = true;
    // There is one timer: starting it again moves the due time. It fires once, since
    // RunMessageLoop switches it off before the notice.
    D().timerDue = D().tick + milliseconds;
}

void StopClipboardTimer() { D().timerOn = false; }

std::u16string FromPath(const std::filesystem::path& path) { return path.u16string(); }

std::filesystem::path Absolute(const std::filesystem::path& path) {
    std::error_code ec;
    // The weakly canonical form is used because the last parts of the path may not exist yet, as
    // with a file about to be written. If it cannot be worked out, the path comes back as given.
    std::filesystem::path absolute = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    return ec ? path : absolute;
}

bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    return Absolute(a).lexically_normal() == Absolute(b).lexically_normal();
}

bool InReadOnlyFolder(const std::filesystem::path& file) {
    // Only the file's own folder is compared, so a file in a subfolder of a read-only folder is
    // not covered.
    const std::filesystem::path folder = Absolute(file).parent_path();
    for (const auto& readOnly : P().readOnlyFolders)
        if (SameFolder(folder, readOnly)) return true;
    return false;
}

std::u16string ProgramFile() { return FromPath(std::filesystem::path(ProgramFolder()) / "kelvane.exe"); }

std::u16string ProgramFolder() {
    const auto& folder = P().programFolder;
    return folder.empty() ? CurrentFolder() : FromPath(folder);
}

std::u16string CurrentFolder() {
    std::error_code ec;
    // A directory given to sim::SetFileDirectory takes precedence over the process's own, matching
    // PathOf, so bare names and this answer refer to the same place.
    return FileDirectory().empty() ? FromPath(std::filesystem::current_path(ec)) : FromPath(FileDirectory());
}

bool SetCurrentFolder(const std::u16string& folder) {
    std::error_code ec;
    // This changes the directory of the real process. While sim::SetFileDirectory has set one,
    // CurrentFolder and PathOf keep using that instead.
    std::filesystem::current_path(std::filesystem::path(folder), ec);
    return !ec;
}

std::u16string ProfileFolder() { return FromPath(P().profileFolder); }

bool FolderIsWritable(const std::u16string& folder) {
    std::error_code ec;
    const std::filesystem::path path(folder);
    if (!std::filesystem::is_directory(path, ec)) return false;
    // Read-only is a matter of the list the test filled; the permissions on the real disk are not
    // examined.
    for (const auto& readOnly : P().readOnlyFolders)
        if (SameFolder(path, readOnly)) return false;
    return true;
}

bool MakeFolder(const std::u16string& folder) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(folder), ec);
    // Success is judged by the folder being there, because create_directories also returns false
    // for a folder that already existed.
    return std::filesystem::is_directory(std::filesystem::path(folder), ec);
}

std::u16string PathInFolder(const std::u16string& folder, const std::u16string& name) {
    // With no folder the name stays bare, and PathOf later decides where it leads.
    return folder.empty() ? name : FromPath(std::filesystem::path(folder) / std::filesystem::path(name));
}

std::u16string ReadStartupEntry() { return P().startupEntry; }
bool WriteStartupEntry(const std::u16string& command) {
    P().startupEntry = command;
    return true;
}
bool RemoveStartupEntry() {
    P().startupEntry.clear();
    return true;
}

bool FileExists(const std::u16string& name) {
    std::error_code ec;
    return std::filesystem::is_regular_file(PathOf(name), ec);
}

std::string ReadFileBytes(const std::u16string& name, std::size_t limit) {
    std::error_code ec;
    // Checked apart from the open below, because on some systems a stream opens a directory
    // without an error.
    if (std::filesystem::is_directory(PathOf(name), ec))
        throw EInOutError("Cannot open file \"" + Utf16ToUtf8(name) + "\". Access is denied");
    std::ifstream in(PathOf(name), std::ios::binary);
    if (!in) throw EInOutError("Cannot open file \"" + Utf16ToUtf8(name) + "\". The system cannot find the file specified");
    std::string bytes;
    char buf[65536];
    // Reads in blocks and stops at the limit or the end of the file. A limit of 100000 on a larger
    // file asks for 65536 bytes and then 34464; a short read sets the stream's end state, which
    // ends the loop.
    while (bytes.size() < limit && in) {
        const std::size_t want = std::min<std::size_t>(sizeof buf, limit - bytes.size());
        in.read(buf, static_cast<std::streamsize>(want));
        bytes.append(buf, static_cast<std::size_t>(in.gcount()));
    }
    // The simulated failure compares the name exactly as the caller passed it, not the resolved
    // path. It comes after the open, so a missing file still reports EInOutError and not
    // EReadError.
    if (in.bad() || (!D().unreadableFile.empty() && name == D().unreadableFile)) throw EReadError("Cannot read file \"" + Utf16ToUtf8(name) + "\"");
    return bytes;
}

void WriteFileBytes(const std::u16string& name, const std::string& bytes) {
    if (D().fileWritesFail || InReadOnlyFolder(PathOf(name)))
        throw EInOutError("Cannot create file \"" + Utf16ToUtf8(name) + "\". Access is denied");
    // Written beside the file, then moved over it, like the real seam.
    const std::filesystem::path temporary = PathOf(name + u".kvtmp");
    // Every failure from here on removes the temporary file and throws, so the file under its real
    // name keeps its old content.
    const auto fail = [&](const char* what) {
        std::error_code ec;
        std::filesystem::remove(temporary, ec);
        throw EInOutError(std::string(what) + " \"" + Utf16ToUtf8(name) + "\"");
    };
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) fail("Cannot create file");
        const std::size_t limit = std::min(bytes.size(), D().fileWriteLimit);
        out.write(bytes.data(), static_cast<std::streamsize>(limit));
        // Closed before the check, because buffered bytes may fail only when they are flushed, and
        // before the rename, which Windows can refuse for an open file.
        out.close();
        // With 10 bytes to write and room for 4, four reach the temporary file and the call then
        // fails, as on a full disk.
        if (!out || limit < bytes.size()) fail("Cannot write file");  // the disk filled up
    }
    std::error_code ec;
    std::filesystem::rename(temporary, PathOf(name), ec);
    if (ec) fail("Cannot create file");
}

void DeleteFileAt(const std::u16string& name) {
    std::error_code ec;
    // A missing file or a directory under that name is passed over silently, and a failed removal
    // is not reported either.
    if (std::filesystem::is_regular_file(PathOf(name), ec)) std::filesystem::remove(PathOf(name), ec);
}

std::u16string AnsiToText(const std::string& bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    // Only 0x80 to 0x9F differ from Unicode's first 256 code points and need the table: 0x80
    // becomes U+20AC, while 0xE9 stays U+00E9.
    for (unsigned char b : bytes) text.push_back(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
    return text;
}

std::string TextToAnsi(const std::u16string& text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (char16_t u : text) {
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) { bytes.push_back(static_cast<char>(u)); continue; }
        char b = '?';
        // The reverse search of the same table: U+2019 stands at index 18 and gives 0x92. A
        // character without a byte becomes '?', and one outside the basic plane becomes two, one
        // for each surrogate.
        for (int i = 0; i < 32; ++i)
            if (kCp1252High[i] == u) b = static_cast<char>(0x80 + i);
        bytes.push_back(b);
    }
    return bytes;
}

void SetTrayIconFile(const std::u16string& name) {
    // A failed load leaves the former icon in place. No file is opened; the name is merely
    // recorded.
    if (D().iconLoadFails) throw EInOutError("Cannot open file \"" + Utf16ToUtf8(name) + "\"");
    D().trayIcon = name;
}
void SetKeyDisplayText(const std::u16string& text) { D().keyDisplay = text; }
void SetHelperBarVisible(bool visible) { D().helperVisible = visible; }
void SetHelperBarText(const std::u16string& text) { D().helperText = text; }
void SetHelperBarCandidates(const std::vector<std::u16string>& words) { D().helperCandidates = words; }

}  // namespace platform

namespace sim {

void Reset() {
    // This also drops the hooks, the notice callback and the click watcher, so they must be
    // installed again. It must not be called from inside a hook: Dispatch would then lower the
    // fresh hookDepth below 0 and DrainQueue would stop working.
    D() = Desktop{};
    P() = Places{};
}
bool StillToTypeDuringSend() { return !D().typeDuringSend.empty(); }
void TypeDuringSend(std::u16string_view text, int sendsBefore) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> keys;
    for (char16_t c : text) {
        bool shifted = false;
        const std::uint32_t scan = sim::ScanCodeFor(c, &shifted);
        // A character with no key on this layout is left out.
        if (scan == 0) continue;
        // Shift is pressed and released around each shifted character on its own, so "A" makes
        // four events and "AB" eight.
        if (shifted) keys.emplace_back(sim::kScanLeftShift, 0);
        keys.emplace_back(scan, 0);
        keys.emplace_back(scan, sim::kHookUp);
        if (shifted) keys.emplace_back(sim::kScanLeftShift, sim::kHookUp);
    }
    KeysDuringSend(std::move(keys), sendsBefore);
}
void KeysDuringSend(std::vector<std::pair<std::uint32_t, std::uint32_t>> keys, int sendsBefore) {
    // Replaces keys still waiting from an earlier call; an empty list cancels them.
    D().typeDuringSend = std::move(keys);
    D().sendsBeforeTyping = sendsBefore;
}
const std::vector<Event>& Events() { return D().events; }
void ClearEvents() { D().events.clear(); }
const std::u16string& AppText() { return D().appText; }
void SetAppText(const std::u16string& text) {
    D().appText = text;
    D().caret = text.size();
}
std::size_t Caret() { return D().caret; }
int Beeps() { return D().beeps; }
const std::vector<Message>& Messages() { return D().messages; }
std::uint32_t TotalSleepMs() { return D().sleptMs; }
void SetForegroundWindow(platform::WindowHandle window) { D().foreground = window; }
void SetClipboard(const std::u16string& text) {
    Desktop& d = D();
    // The program gets the same Read notice as for a real paste. The timer is left running, unlike
    // in PasteClipboard.
    if (d.offerUnread) {  // the offered text leaves the clipboard unread
        d.offerUnread = false;
        d.readNoticePending = true;
    }
    d.clipboard = text;
    d.clipboardKeptOut = false;
    // The number rises even when the new text equals the old, so a change can be noticed without
    // comparing texts.
    ++d.clipboardSequence;
}

// Switching this off does not hand over the events already waiting. Call ApplicationCatchesUp as
// well, or newer events are handled ahead of them.
void SetApplicationReadsLate(bool late) { D().appLate = late; }
void SetApplicationPastes(bool pastes) { D().appPastes = pastes; }
void SetOtherClipboardReader(bool reads) { D().otherReader = reads; }
int OtherClipboardReads() { return D().otherReads; }
bool ClipboardKeptOutOfHistory() { return D().clipboardKeptOut; }
std::size_t ApplicationEventsWaiting() { return D().appWaiting.size(); }

std::size_t ApplicationHandles(std::size_t count) {
    Desktop& d = D();
    std::size_t handled = 0;
    while (handled < count && !d.appWaiting.empty()) {
        // Copied and removed before it is handled, because a click watcher may send events that
        // are appended to the same list.
        const Input input = d.appWaiting.front();
        d.appWaiting.erase(d.appWaiting.begin());
        HandleInput(input);
        ++handled;
    }
    // Notices go out after the whole batch, and also when nothing was handled. The result is below
    // count when the list ran out.
    RunMessageLoop();
    return handled;
}

void ApplicationCatchesUp() {
    // One round may not be enough: a notice delivered at its end can make the program send more,
    // which queues again while the application is late. The loop ends with the first round that
    // handles nothing.
    while (ApplicationHandles(SIZE_MAX) > 0) {
    }
}

void RunMessageLoop() {
    Desktop& d = D();
    // Messages are not delivered inside a hook, nor from within a notice callback; the outer loop
    // picks up what the callback caused.
    if (d.hookDepth > 0 || d.inMessageLoop) return;
    d.inMessageLoop = true;
    for (;;) {
        platform::ClipboardNotice notice;
        // One notice goes out per round, in a fixed order: another program's read, then the
        // target's read, then the timer. Each flag is cleared before the callback runs, so the
        // callback can set it again. A callback that restarts the timer with 0 ms every time would
        // keep this loop from ending.
        if (d.otherHolds) {
            d.otherHolds = false;
            notice = platform::ClipboardNotice::ReadByAnother;
        } else if (d.readNoticePending) {
            d.readNoticePending = false;
            notice = platform::ClipboardNotice::Read;
        } else if (TimerIsDue()) {
            d.timerOn = false;
            notice = platform::ClipboardNotice::TimerDue;
        } else {
            break;
        }
        // With no callback installed the notice is still used up, and is not delivered later.
        if (d.clipboardNotice != nullptr) d.clipboardNotice(notice);
    }
    d.inMessageLoop = false;
}

void AdvanceTime(std::uint32_t milliseconds) {
    // The clock jumps in one step: a 50 ms timer within an advance of 200 fires once, with the
    // clock already at the end. The last input tick stays, so the user appears idle for that time.
    D().tick += milliseconds;
    RunMessageLoop();
}
const std::u16string& Clipboard() { return D().clipboard; }
void SetClipboardFails(bool fails) { D().clipboardFails = fails; }
void SetKeyboardState(const std::array<std::uint8_t, 256>& state) { D().keyState = state; }
void SetFileWritesFail(bool fails) { D().fileWritesFail = fails; }
void SetUnreadableFile(const std::u16string& name) { D().unreadableFile = name; }
void SetDiskSpace(std::size_t bytes) { D().fileWriteLimit = bytes; }
void SetIconLoadFails(bool fails) { D().iconLoadFails = fails; }
void SetHookRefused(bool refused) { D().hookRefused = refused; }
// The callbacks and handles stay in place but get no events until either hook is installed again.
// Meanwhile input goes straight to the application.
void DropHook() { D().hookDropped = true; }
void SetFileDirectory(const std::string& directory) { FileDirectory() = directory; }
void SetProgramFolder(const std::string& folder) { P().programFolder = folder; }
void SetProfileFolder(const std::string& folder) { P().profileFolder = folder; }
// Each call adds a folder; the list is emptied by Reset.
void SetReadOnlyFolder(const std::string& folder) { P().readOnlyFolders.emplace_back(folder); }
const std::u16string& StartupEntry() { return P().startupEntry; }
void SetStartupEntry(const std::u16string& command) { P().startupEntry = command; }
const std::u16string& TrayIcon() { return D().trayIcon; }
const std::u16string& KeyDisplay() { return D().keyDisplay; }
bool HelperBarVisible() { return D().helperVisible; }
const std::u16string& HelperBarText() { return D().helperText; }
const std::vector<std::u16string>& HelperBarCandidates() { return D().helperCandidates; }
platform::KeyHookCallback InstalledHook() { return D().hook; }
platform::MouseHookCallback InstalledMouseHook() { return D().mouseHook; }

namespace {

void PhysicalMouse(const platform::MouseHookEvent& e) {
    Desktop& d = D();
    d.lastInputTick = ++d.tick;
    Input input;
    input.mouse = true;
    input.pointer = e;
    // The order follows the system's: the event and its hook first, then what the hook sent, then
    // the notices, which the program receives once its hook has returned.
    Dispatch(input);
    DrainQueue();
    RunMessageLoop();
}

}  // namespace

void SetClickWatcher(void (*watcher)()) { D().clickWatcher = watcher; }

void SetSystemLags(bool lags) {
    D().systemLags = lags;
    // Switching the lag off releases the backlog at once, in the order it was sent; switching it
    // on makes this call do nothing.
    DrainQueue();
    RunMessageLoop();
}

void MouseEvent(bool buttonDown, bool onOwnNoFocusWindow) {
    platform::MouseHookEvent e;
    // Passing false gives an event without any button, not a release; Click makes the real press
    // and release.
    e.button = e.buttonDown = buttonDown;
    e.onOwnNoFocusWindow = onOwnNoFocusWindow;
    // Placed at the caret, so a press reaches the hook as a click but leaves the typing position
    // where it was.
    e.x = static_cast<std::int32_t>(D().caret);
    PhysicalMouse(e);
}

void Click(std::size_t caret) {
    platform::MouseHookEvent e;
    e.button = e.buttonDown = true;
    // Limited first, so that a huge position cannot turn negative in the cast; HandleMouse then
    // cuts it to the text's length.
    e.x = static_cast<std::int32_t>(std::min<std::size_t>(caret, INT32_MAX));
    PhysicalMouse(e);
    // The release keeps the button set. The application ignores it, but the mouse hook sees both
    // events.
    e.buttonDown = false;
    PhysicalMouse(e);
}

int KeyEvent(std::uint32_t scanCode, std::uint32_t flags, std::uintptr_t extraInfo) {
    Desktop& d = D();
    platform::KeyHookEvent e;
    e.scanCode = scanCode;
    // A scan code the system hands on has 16 bits (a key's, or SendInput's
    // wScan): the key is the one its low 16 bits name, as the hook maps it.
    e.vkCode = platform::MapVirtualKeyCode(scanCode & 0xFFFFu, platform::kMapVscToVk);
    e.flags = flags;
    e.time = ++d.tick;
    e.dwExtraInfo = extraInfo;
    d.lastInputTick = d.tick;
    const int result = Dispatch(e);
    DrainQueue();
    RunMessageLoop();
    return result;
}

int Press(std::uint32_t scanCode) { return KeyEvent(scanCode, 0); }
int Release(std::uint32_t scanCode) { return KeyEvent(scanCode, kHookUp); }

std::uint32_t ScanCodeFor(char16_t c, bool* shifted) {
    // Both line end characters lead to the Return key, which the application turns into a newline.
    if (c == u'\n') c = u'\r';
    for (const auto& k : kKeys) {
        // Keys without a character are skipped, or a zero character would match the first
        // modifier.
        if (k.plain == 0) continue;
        if (k.plain == c || k.shifted == c) {
            // Shift is asked for only when the plain character differs: '!' gives scan 0x02 with
            // Shift, while a space, the same in both columns, gives none.
            if (shifted) *shifted = (k.plain != c);
            return k.scan;
        }
    }
    if (shifted) *shifted = false;
    return 0;
}

void Type(std::u16string_view text) {
    for (char16_t c : text) {
        bool shifted = false;
        const std::uint32_t scan = ScanCodeFor(c, &shifted);
        // Characters the layout lacks are skipped without notice, so the application's text can be
        // shorter than the text typed.
        if (scan == 0) continue;
        if (shifted) Press(kScanLeftShift);
        // Every press and release runs the hook, the queue and the message loop in full before the
        // next one, unlike keys from TypeDuringSend, which arrive within a single call of the
        // program.
        Press(scan);
        Release(scan);
        if (shifted) Release(kScanLeftShift);
    }
}

}  // namespace sim
