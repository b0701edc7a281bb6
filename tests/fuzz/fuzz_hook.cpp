// The keyboard and mouse hook procedures, installed on the simulated desktop,
// fed with arbitrary streams of key events, mouse clicks and changes around
// them (foreground window, settings bytes, key capture, keyboard state,
// clipboard, another program reading every new clipboard, hooks dropped by
// the system and set again by the watchdog).
// After every event:
//  - the hook answered 0 or 1, and 0 for every event marked as our own;
//  - the smiley history is no longer than MaxSmileyLength;
//  - every event the program synthesized carries InjectedMarker;
//  - the syllable's pending count is no more than the application received since the
//    pending output began (what the next letter may erase is ours), unless
//    an outside event carrying our marker changed the text (see Tracker);
//  - no erase of ours, of a letter or of a smiley, reaches into what the
//    user put into the application by a key that is not part of the word
//    being typed, before a caret the user moved, or into the text that was
//    there when typing moved to another window; with smart typing on, its
//    replacements, undo and picks included (a key that ended the word, which
//    smart typing may take back with it, counts as the word's).
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "input/Settings.h"
#include "app/portable/Shell.h"
#include "engine/Global.h"
#include "input/TypingState.h"
#include "engine/LanguageFile.h"
#include "engine/Smileys.h"
#include "input/HookWatchdog.h"
#include "input/KeyboardHook.h"
#include "input/Output.h"
#include "input/SmartTyping.h"
#include "platform/platform.h"
#include "platform/sim/SimPlatform.h"
#include "tests/fuzz/FuzzSupport.h"

#ifndef KELVANE_SOURCE_DIR
#define KELVANE_SOURCE_DIR "."
#endif

namespace {

// A small language: the worked example's rules and some more, among them
// texts that the SendInput engine has to paste (ASCII, U+0000), an empty
// text, a surrogate pair and a key that starts with a digit.
constexpr const char* kLanguage =
    "ex,3530\r\n"
    "a,\r\n"
    "aa,3535\r\n"
    "i,3538\n"
    "ii,3539\n"
    "u,3540\n"
    "uu,3542\n"
    "e,3545\n"
    "o,3548\n"
    "au,3550\n"
    "A,3536\n"
    "<end>,<end>\r\n"
    "a,3461\r\n"
    "aa,3462\r\n"
    "A,3463\n"
    "i,3465\n"
    "ii,3466\n"
    "u,3467\n"
    "e,3473\n"
    "o,3476\n"
    "q,113\n"
    "Q,\n"
    "z,x1\n"
    "w,55357 56832\n"
    "1k,3482\n"
    " <end> , <end> \r\n"
    "k,3482\r\n"
    "r,3515\r\n"
    "g,3484\n"
    "t,3495\n"
    "d,3503\n"
    "n,3505\n"
    "m,3512\n"
    "y,3514\n"
    "l,3517\n"
    "v,3520\n"
    "s,3523\n"
    "h,3524\n"
    "K,3483\n"
    "th,3501\n"
    "sh,3522\n"
    "ksh,3482 3530 8205 3522\n"
    "<end>,<end>\r\n"
    "r,i\r\n"
    "y,e\n"
    "<end>,<end>\n"
    "b,3510\n";

struct SmileyDef {
    const char16_t* symbol;
    std::uint8_t eraseCount;
};
constexpr SmileyDef kSmileys[] = {
    {u":)", 1}, {u":D", 3}, {u";k", 0}, {u"kaa", 4}, {u"^o)", 2},
    {u":lol:", 5}, {u"xx", 1}, {u"a b", 2}, {u"99", 255}, {u"=", 0},
};

// The rule tables, loaded once and lent to RuleTable for each input.
struct Language {
    std::vector<TransliterationRule> rules;
    std::array<std::int32_t, 52> letterIndex{};
    std::u16string extraSuffix;
};
std::vector<Language> gLanguages;

void LoadLanguage(const std::string& text) {
    fuzzing::FreshState();
    fuzzing::WriteFile("code.txt", text);
    LoadLanguageFile(u"code.txt");
    Language language;
    language.rules.swap(RuleTable);
    language.letterIndex = LetterIndex;
    language.extraSuffix = ExtraSuffix;
    gLanguages.push_back(std::move(language));
}

// Interesting scan codes; other selector values give a raw scan code.
constexpr std::uint32_t kScans[] = {
    0x1E, 0x25, 0x13, 0x17, 0x18, 0x16, 0x12, 0x1F, 0x14, 0x23, 0x10, 0x2C, 0x11, 0x30,  // a k r i o u e s t h q z w b
    0x2A, 0x36, 0x1D, 0x38, 0x39, 0x1C, 0x0E, 0x46, 0x45, 0x2D,  // shifts, ctrl, alt, space, enter, bksp, scroll, num, x
    0x27, 0x0B, 0x07, 0x0A, 0x0D, 0x34, 0x3A, 0x0F, 0x01, 0x59, 0x00, 0x4B,  // ; 0 6 9 = . caps tab esc none 0 left
};
constexpr std::uint32_t kFlags[] = {0, 0x80, 1, 0x81, 0x10, 0x90, 0x20, 0xA0, 0x11, 0x30};

// The stream being decoded.
struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool more() const { return at < size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | byte();
        return v;
    }
};

// Set by Event for the key it hands the hook: a key of the user's the hook
// meets otherwise was typed inside one of our sends (sim::TypeDuringSend).
bool gTopKeyPending = false;
void NoteKeyInsideASend(const platform::KeyHookEvent& event);
void NoteOwnEvent();
void NoteUsersEventMode();

// Checks after each hook call, whatever the event.
int CheckedHook(int nCode, std::uintptr_t wParam, const platform::KeyHookEvent* event) {
    if (event->dwExtraInfo != InjectedMarker) {
        if (gTopKeyPending) gTopKeyPending = false;
        else NoteKeyInsideASend(*event);
        NoteUsersEventMode();
    } else {
        NoteOwnEvent();
    }
    const int result = KeyboardHookProc(nCode, wParam, event);
    if (event->dwExtraInfo != InjectedMarker) NoteUsersEventMode();
    FUZZ_CHECK(result == 0 || result == 1, std::to_string(result));
    if (event->dwExtraInfo == InjectedMarker) FUZZ_CHECK(result == 0, "an event of our own was swallowed");
    FUZZ_CHECK(HookSession().smileyHistory.size() <= MaxSmileyLength,
               std::to_string(HookSession().smileyHistory.size()) + " > " + std::to_string(MaxSmileyLength));
    return result;
}

// What the application holds of the pending output, and where the user's
// text ends. Positions are those of the application's caret, where every
// insert and erase happens.
struct Tracker {
    std::size_t mark = 0;  // the caret where the pending output began
    bool tracked = true;
    std::size_t eventsSeen = 0;
    // The application's text before this caret position is the user's (or
    // another window's): no erase of ours may reach it.
    std::size_t floor = 0;
    // The foreground window of the last key typed (down, without Alt, not
    // marked as ours): typing in another one starts at its caret.
    platform::WindowHandle typingWindow = 0;

    // Keys pressed by outside events that carried our marker and not let go
    // yet: a modifier among them changes what the application makes of our
    // output (a Windows key held turns our Ctrl+V into a shortcut), out of
    // the hook's sight. Nothing is checked while any is held.
    std::vector<std::uint32_t> forgedDown;

    // The lowest caret one of our events went out at since the last check.
    // Output that waited may go out in one check with what follows it: a
    // word's replacement, say, that takes the caret back before the mark,
    // and then a letter's text, which is pending from there.
    std::size_t lowestOwnCaret = SIZE_MAX;

    // Sinhala mode was on for a key of the user's while our output was on its
    // way: a key of the word that waited in the queue may come out after a
    // switch to English, and a smiley typed in Sinhala mode takes it back all
    // the same.
    bool sinhalaWhileWaiting = false;

    // Where the user's text ended in the windows that typing left while our
    // output waited, while it still waits. The simulated application has one
    // text for all its windows: back in such a window, what waited for it
    // erases our own text there, which lies after that window's end of the
    // user's text, and perhaps before the caret where typing came back.
    std::map<platform::WindowHandle, std::size_t> floorLeftWhileWaiting;

    // Keys wait to be typed inside one of our sends (sim::TypeDuringSend).
    // Once they were, their letters' text came in the same check as the
    // event's own output: where the syllable's pending text began is not
    // known, and only the floor is checked for it.
    bool keysWaitForSend = false;

    // `insideASend`: the key came while our output was going out. Typed in
    // another window, where the user's text there ends is not known then
    // (our output in progress may still move the caret): the floor only
    // goes down.
    void Before(std::uint32_t scan, std::uint32_t flags, std::uintptr_t extra, bool insideASend = false) {
        const std::uint32_t key = scan & 0xFFFFu;
        const auto at = std::find(forgedDown.begin(), forgedDown.end(), key);
        if ((flags & 0x80) != 0) {
            if (at != forgedDown.end()) forgedDown.erase(at);
        } else if (extra == InjectedMarker && at == forgedDown.end()) {
            forgedDown.push_back(key);
        }
        const platform::WindowHandle window = platform::ForegroundWindow();
        if ((flags & (0x80 | 0x20)) == 0 && extra != InjectedMarker && window != typingWindow) {
            if (OutputOnItsWay()) floorLeftWhileWaiting[typingWindow] = floor;
            const auto left = floorLeftWhileWaiting.find(window);
            typingWindow = window;
            floor = insideASend ? std::min(floor, sim::Caret()) : sim::Caret();
            if (left != floorLeftWhileWaiting.end()) floor = std::min(floor, left->second);
        }
    }

    // The hook lost sight of the desktop for a while (hooks dropped): what it
    // has pending is not checked until the syllable ends, nor what of ours
    // waits to go out until it is out (a click the dropped hooks never saw
    // went to the application ahead of it).
    void Untrack() {
        tracked = false;
        blind = true;
    }
    bool blind = false;

    // The user put the caret somewhere: the text before it is theirs, and
    // what the hook has pending from then on is typed there.
    void UserMovedCaret() { floor = mark = sim::Caret(); }

    // `wordKey`: a key of the word being typed (a plain press that typed one
    // visible character at the caret, in Sinhala mode after it), which a smiley may
    // take back; `tookOneBack`: with smart typing, a Backspace of the user's
    // that took back one character (right after a word, its ending; the word
    // before it opens again and stays ours); any other change the user's
    // event made is the user's.
    // `editedWord`: with smart typing, a Backspace that took the word's last
    // letter back and set the syllable for the letters left: what the next
    // letter may erase is the end of the word's own text.
    void After(bool forgedMarker, bool passed, bool wordKey, const std::u16string& before, std::size_t caretBefore,
               bool tookOneBack = false, bool editedWord = false) {
        const bool typedInsideASend = keysWaitForSend && !sim::StillToTypeDuringSend();
        keysWaitForSend = sim::StillToTypeDuringSend();
        const auto& events = sim::Events();
        for (std::size_t i = eventsSeen; i < events.size(); ++i)
            FUZZ_CHECK(events[i].extraInfo == InjectedMarker, "synthesized event " + std::to_string(i));
        eventsSeen = events.size();

        const std::u16string& app = sim::AppText();
        const std::size_t caret = sim::Caret();
        const bool changed = app != before || caret != caretBefore;
        if (!forgedDown.empty()) tracked = false;
        if (forgedMarker) {
            // An outside event that carries our marker is taken for our own
            // by design: what it does is outside what the hook keeps track of.
            if (changed) {
                tracked = false;
                floor = std::min(floor, caret);
            }
        } else if (passed) {
            // The user's key reached the application; taking a character back
            // makes nothing before it the user's.
            if (changed && !wordKey) floor = tookOneBack ? std::min(floor, caret) : caret;
        }
        // Output that waited for a window typing left goes out there once it
        // is in front again, before any key of the user's is typed there.
        const auto left = floorLeftWhileWaiting.find(platform::ForegroundWindow());
        const std::size_t inFront = left != floorLeftWhileWaiting.end() ? std::min(floor, left->second) : floor;
        if (tracked)
            FUZZ_CHECK(caret >= inFront,
                       "an erase reached " + std::to_string(inFront - caret) + " character(s) into the user's text");
        else
            floor = std::min(floor, caret);  // out of sight (see Untrack): checked again from where it is

        if (editedWord && tracked && HookSession().syllable.pending > 0) {
            const auto pending = static_cast<std::size_t>(HookSession().syllable.pending);
            if (OutputOnItsWay()) {
                mark = std::min(mark, floor);  // the text is on its way: checked against the floor once it arrived
            } else {
                FUZZ_CHECK(caret >= floor + pending, "the syllable set after a Backspace reaches into the user's text");
                mark = caret - pending;
            }
        }
        if (blind && !OutputOnItsWay()) blind = false;
        if (HookSession().syllable.pending == 0) {
            tracked = forgedDown.empty() && !blind;
            mark = caret;
        }
        mark = std::min({mark, caret, lowestOwnCaret});
        lowestOwnCaret = SIZE_MAX;
        if (typedInsideASend && HookSession().syllable.pending > 0) {
            const auto pending = static_cast<std::size_t>(HookSession().syllable.pending);
            mark = caret >= pending ? std::min(mark, caret - pending) : 0;
        }
        FUZZ_CHECK(HookSession().syllable.pending >= 0, std::to_string(HookSession().syllable.pending));
        // Output that waits for the application to read a paste, and the
        // paste itself, have not reached it yet: what is pending is checked
        // once nothing waits.
        if (tracked && !OutputOnItsWay())
            FUZZ_CHECK(static_cast<std::size_t>(HookSession().syllable.pending) <= caret - mark,
                       "pending " + std::to_string(HookSession().syllable.pending) + ", the application received " +
                           std::to_string(caret - mark));
        if (!OutputOnItsWay()) {
            sinhalaWhileWaiting = false;
            floorLeftWhileWaiting.clear();
        }
    }
};

Tracker gTracker;

void NoteKeyInsideASend(const platform::KeyHookEvent& event) {
    gTracker.Before(event.scanCode, event.flags, event.dwExtraInfo, true);
}

void NoteOwnEvent() { gTracker.lowestOwnCaret = std::min(gTracker.lowestOwnCaret, sim::Caret()); }

void NoteUsersEventMode() {
    if (HookSession().sinhalaMode && OutputOnItsWay()) gTracker.sinhalaWhileWaiting = true;
}

// Whether `after` is `before` with one character typed at the caret: a
// visible one (no blank, no line break), or with smart typing a blank too.
bool TypedOneCharacter(const std::u16string& before, std::size_t caretBefore, const std::u16string& after) {
    if (after.size() != before.size() + 1 || sim::Caret() != caretBefore + 1) return false;
    const char16_t c = after[caretBefore];
    return (c > 0x20 || (HookSession().options.smartTyping && c == 0x20)) &&
           after.compare(0, caretBefore, before, 0, caretBefore) == 0 &&
           after.compare(caretBefore + 1, std::u16string::npos, before, caretBefore, std::u16string::npos) == 0;
}

// A stand-in decoder for smart typing: Sinhala words of a few lengths,
// the user's learned words first.
std::vector<std::pair<std::u16string, std::uint32_t>> gUserWords;
std::vector<smart::Candidate> StandInCandidates(std::u16string_view latin, const smart::Context&, std::size_t max) {
    std::vector<smart::Candidate> out;
    for (const auto& w : gUserWords) out.push_back({w.first, 1});
    const std::size_t n = latin.size();
    out.push_back({std::u16string(n % 5 + 1, u'\u0D9A'), 0});
    out.push_back({std::u16string(n % 3 + 2, u'\u0DB8'), 0});
    if (n % 2) out.push_back({u"x" + std::u16string(n, u'\u0D9A'), 0});  // no Sinhala: never used
    out.push_back({std::u16string(1, u'\u0D85') + std::u16string(latin.size() % 7, u'\u0DCA'), 0});
    if (out.size() > max) out.resize(max);
    return out;
}

// Whether the application's text is `before` less the one character before the caret.
bool TookOneCharacterBack(const std::u16string& before, std::size_t caretBefore) {
    const std::u16string& after = sim::AppText();
    return caretBefore > 0 && sim::Caret() == caretBefore - 1 && after.size() + 1 == before.size() &&
           before.compare(0, caretBefore - 1, after, 0, caretBefore - 1) == 0 &&
           before.compare(caretBefore, std::u16string::npos, after, caretBefore - 1, std::u16string::npos) == 0;
}

// A key of the user's that waited behind output goes out from the queue: its
// change counts as the user's, as if it had passed the hook at once.
std::u16string gReplayText;
std::size_t gReplayCaret = 0;
void UsersKeyFromQueue(bool before) {
    if (before) {
        gReplayText = sim::AppText();
        gReplayCaret = sim::Caret();
        return;
    }
    // Whatever of ours is pending after this key came out behind the output
    // before it, so it begins no earlier than the caret now, wherever that
    // output (a word's replacement, say) left it.
    gTracker.mark = std::min(gTracker.mark, sim::Caret());
    if (sim::AppText() == gReplayText && sim::Caret() == gReplayCaret) return;
    if ((HookSession().sinhalaMode || gTracker.sinhalaWhileWaiting) &&
        TypedOneCharacter(gReplayText, gReplayCaret, sim::AppText()))
        return;  // as a word key
    // What the hook has pending from then on comes behind it, at the caret;
    // a character taken back after a word opens that word again, which stays ours.
    const bool tookOneBack = HookSession().options.smartTyping && TookOneCharacterBack(gReplayText, gReplayCaret);
    gTracker.floor = tookOneBack ? std::min(gTracker.floor, sim::Caret()) : sim::Caret();
    gTracker.mark = tookOneBack ? std::min(gTracker.mark, sim::Caret()) : sim::Caret();
}

void Event(std::uint32_t scan, std::uint32_t flags, std::uintptr_t extra) {
    const std::u16string before = sim::AppText();
    const std::size_t caretBefore = sim::Caret();
    gTracker.Before(scan, flags, extra);
    gTopKeyPending = true;
    const bool passed = sim::KeyEvent(scan, flags, extra) == 0;
    gTopKeyPending = false;
    const bool sinhala = HookSession().sinhalaMode;
    const bool wordKey = sinhala && flags == 0 && TypedOneCharacter(before, caretBefore, sim::AppText());
    // A Backspace going down, whoever sent it, is typing (as the hook takes it).
    const bool backspace = sinhala && HookSession().options.smartTyping && (scan & 0xFFFFu) == sim::kScanBackspace &&
                           (flags & 0xA0) == 0 && extra != InjectedMarker;
    const bool tookOneBack = backspace && passed && TookOneCharacterBack(before, caretBefore);
    const bool editedWord = backspace && !passed;
    gTracker.After(extra == InjectedMarker, passed, wordKey, before, caretBefore, tookOneBack, editedWord);
}

void Click(std::size_t caret) {
    const std::u16string before = sim::AppText();
    const std::size_t caretBefore = sim::Caret();
    sim::Click(caret);  // the caret moves when the application gets to it (see the watcher)
    // The click's own change is the caret's move, and the watcher takes it
    // at the moment the application makes it. Whatever else changed meanwhile
    // is output that waited and went out behind the click (ours, or a key of
    // the user's that the queue's watcher takes), and keys typed inside those
    // sends: what they put after the new caret is the word typed there.
    gTracker.After(false, false, false, before, caretBefore);
}

// A click on a candidate in smart typing's bar, which never takes the focus:
// the pick erases only the word's own text.
void ClickOnBar(std::size_t index) {
    const std::u16string before = sim::AppText();
    const std::size_t caretBefore = sim::Caret();
    sim::MouseEvent(true, true);
    // The word the bar shows there, or one it does not.
    const std::vector<std::u16string>& shown = sim::HelperBarCandidates();
    PickFromBar(index, index < shown.size() ? shown[index] : std::u16string(u"?"));
    sim::MouseEvent(false, true);
    gTracker.After(false, false, false, before, caretBefore);
}

// One character typed on the US keyboard, with Left Shift around it if needed.
void TypeChar(char16_t c) {
    bool shifted = false;
    const std::uint32_t scan = sim::ScanCodeFor(c, &shifted);
    if (scan == 0) return;
    if (shifted) Event(sim::kScanLeftShift, 0, 0);
    Event(scan, 0, 0);
    Event(scan, sim::kHookUp, 0);
    if (shifted) Event(sim::kScanLeftShift, sim::kHookUp, 0);
}

void Step(Reader& in) {
    const std::uint8_t op = in.byte();
    switch (op % 16) {
        case 8: {  // any event
            const std::uint32_t scan = in.u32();
            const std::uint32_t flags = in.byte();
            const std::uint8_t e = in.byte();
            const std::uintptr_t extra = e < 128 ? 0 : e < 192 ? InjectedMarker : e;
            Event(scan, flags, extra);
            break;
        }
        case 9: {  // a run of typed characters
            const int n = in.byte() % 24;
            for (int i = 0; i < n && in.more(); ++i) TypeChar(static_cast<char16_t>(0x20 + in.byte() % 95));
            break;
        }
        case 10: {  // another window comes to the front
            const std::uint8_t w = in.byte();
            sim::SetForegroundWindow(w < 240 ? w % 5 : (std::uint64_t{w} << 32) | 3);
            break;
        }
        case 11: {  // a settings byte, as a damaged file or the main window would set it
            const std::uint8_t offset = in.byte() % sizeof(TSettingsRec);
            reinterpret_cast<std::uint8_t*>(&HookSession().options.record)[offset] = in.byte();
            break;
        }
        case 12:
            xKeyClick();
            break;
        case 13: {  // the keyboard state the translation sees; another program that reads every new clipboard
            const std::uint8_t b = in.byte();
            std::array<std::uint8_t, 256> state{};
            if (b & 1) state[0x10] = 0x80;
            if (b & 2) state[0x14] = 0x01;
            sim::SetKeyboardState(state);
            if (b & 4) sim::SetOtherClipboardReader((b & 8) != 0);  // (a clipboard manager) starts or ends
            break;
        }
        case 14: {  // the clipboard
            const std::uint8_t b = in.byte();
            if (b & 1) sim::SetClipboardFails((b & 2) != 0);
            else sim::SetClipboard(std::u16string(b % 7, u'c'));
            break;
        }
        case 15: {  // the mouse: a click that puts the caret anywhere, a move, or smart typing's bar
            const std::uint8_t b = in.byte();
            if (b < 200) Click(b % (sim::AppText().size() + 1));
            else if (b < 220) sim::MouseEvent(false);
            else if (b & 1) smart::Refresh(HookSession());  // the hook's thread takes smart typing's note between events
            else ClickOnBar(((b - 220) >> 1) % 6);
            break;
        }
        case 6: {  // keys the user types while the program is inside one of its sends
            const std::uint8_t b = in.byte();
            std::u16string keys;
            for (int i = 0; i <= b % 4 && in.more(); ++i) keys += static_cast<char16_t>(0x20 + in.byte() % 95);
            sim::TypeDuringSend(keys, (b >> 2) % 8);
            gTracker.keysWaitForSend = true;
            break;
        }
        case 7: {  // the system drops the hooks, or time passes and the watchdog looks
            const std::uint8_t b = in.byte();
            if (b & 1) {
                sim::DropHook();
                gTracker.Untrack();
            } else {
                platform::SleepMs(kHookStallMs + 1);
                if (HookWatchdogTick(ReinstallHooks)) platform::SetKeyboardHook(CheckedHook);  // checked again
            }
            break;
        }
        default: {  // a chosen key, pressed or released
            const std::uint8_t s = in.byte();
            const std::uint8_t f = in.byte();
            const std::uint32_t scan = s < 3 * std::size(kScans) ? kScans[s % std::size(kScans)] : s;
            const std::uint32_t flags = f < 240 ? kFlags[f % std::size(kFlags)] : f;
            Event(scan, flags, 0);
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::UsePrivateDirectory();
    LoadLanguage(kLanguage);
    const std::string shipped = fuzzing::ReadPath(KELVANE_SOURCE_DIR "/data/code.txt");
    if (!shipped.empty()) LoadLanguage(shipped);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in{data, size};
    const std::uint8_t header = in.byte();

    fuzzing::FreshState();
    Language& language = gLanguages[(header & 1) % gLanguages.size()];
    RuleTable.swap(language.rules);  // lent, not copied: the prefix tree stays built
    LetterIndex = language.letterIndex;
    ExtraSuffix = language.extraSuffix;

    switch ((header >> 1) & 3) {
        case 1:
            for (const auto& s : kSmileys) AddSmiley(s.symbol, s.eraseCount);
            MaxSmileyLength = 5;
            break;
        case 2:
            break;  // an empty smileys.txt: no symbols, no history
        default:
            LoadSmileyTable();  // no smileys.txt: the built-in table
            break;
    }
    if (header & 8) HookSession().options.record.StartInSinhala = 1;
    HookSession().options.eraseOnlyWhatDiffers = (header & 32) != 0;
    if (header & 16) {
        HookSession().options.smartTyping = true;
        gUserWords.clear();
        smart::SetWordSource(StandInCandidates,
                             [](std::vector<smart::UserChoice> choices) {
                                 gUserWords.clear();
                                 for (auto& c : choices) gUserWords.emplace_back(std::move(c.word), c.count);
                             });
    }
    SetInitialLanguage();
    InstallKeyboardHook();
    platform::SetKeyboardHook(CheckedHook);  // the same procedure, checked around each call
    gTracker = Tracker{};
    gTracker.typingWindow = platform::ForegroundWindow();
    WatchUsersKeysFromQueue(UsersKeyFromQueue);
    sim::SetClickWatcher([] { gTracker.UserMovedCaret(); });

    // The simulated application's Ctrl+C copies its whole text, so copy and
    // paste in turn double it; past a few pages the checks only grow slow.
    constexpr std::size_t kMaxAppText = 1 << 16;
    while (in.more() && sim::AppText().size() <= kMaxAppText) Step(in);

    RuleTable.swap(language.rules);
    return 0;
}
