// The keyboard hook procedure and its two small translations.
//
// The procedure reads what the desktop says about the key, runs the typing
// session's step for it (KeyStep.h), which decides and sends nothing, and
// applies the step's edit through the output engines. It does no window
// work: what the program's windows should show is reported through
// HookReports, and the program does it after the hook has returned. Keys are
// kept only in the in-memory typing state (the letters of the syllable, the
// smiley history) and are never written anywhere else.
#include "input/KeyboardHook.h"
#include "input/HookWatchdog.h"

#include "base/Failures.h"
#include "input/KeyStep.h"
#include "input/Output.h"
#include "input/SmartTyping.h"
#include "base/Trace.h"
#include "input/TypingState.h"

namespace {

// The hook thread's typing session. The system calls the hook procedures with
// nothing of ours but the event, so they reach the session here, through
// HookSession() below; the step and everything under it are given it.
TypingSession gHookSession;

}  // namespace

TypingSession& HookSession() noexcept { return gHookSession; }

namespace {

constexpr std::uint32_t kFlagExtended = 0x01;

// ZERO WIDTH JOINER, sent for the X key.
constexpr std::int32_t kZeroWidthJoiner = 0x200D;

constexpr int kPass = 0;
constexpr int kSwallow = 1;

bool KeyIsDown(std::uint32_t virtualKey) { return platform::KeyIsDown(virtualKey); }

// The key an event is taken for: the one its scan code names.
std::uint32_t KeyOfScanCode(const platform::KeyHookEvent& event) {
    return platform::MapVirtualKeyCode(event.scanCode & 0xFFFFu, platform::kMapVscToVk);
}

// Shift, Ctrl, Alt and the Windows keys as the application will have them
// for the next key: what the desktop holds now, then the user's keys still
// waiting in the output queue, in order, which reach it after that. (A Ctrl
// held there is down for the keys behind it.)
void ReadModifiersBehindTheQueue(TypingSession& session) {
    ReadModifiers(session, KeyIsDown);
    for (const platform::KeyHookEvent& key : UsersKeysWaiting()) NoteModifierKey(session, key, KeyOfScanCode(key));
}

// What the desktop says about a key of the user's, as the step asks it.
KeyFacts ReadFacts(const platform::KeyHookEvent& event) noexcept {
    KeyFacts facts;
    facts.window = platform::ForegroundWindow();
    facts.virtualKey = KeyOfScanCode(event);
    facts.keyText = VirtualKeyToText;
    facts.readModifiers = ReadModifiersBehindTheQueue;
    facts.eraseOnlyWhatDiffers = gHookSession.options.eraseOnlyWhatDiffers && !OutputOnItsWay();
    return facts;
}

// The user's key that ended a word, sent again as ours behind the word's
// replacement.
platform::KeyboardInput KeyAgain(const OutputStep& step) {
    platform::KeyboardInput input;
    input.wVk = static_cast<std::uint16_t>(step.event.vkCode != 0 ? step.event.vkCode : step.virtualKey);
    input.wScan = static_cast<std::uint16_t>(step.event.scanCode & 0xFFFFu);
    input.dwFlags = (step.event.flags & kFlagExtended) != 0 ? platform::kKeyEventExtendedKey : 0;
    input.dwExtraInfo = InjectedMarker;
    return input;
}

// Sends one step; false when a text the step counted on did not arrive (a
// clipboard that refused the paste).
bool Send(const OutputStep& step) {
    switch (step.kind) {
        case OutputStep::Kind::Erase:
            EraseChars(step.count);
            return true;
        case OutputStep::Kind::Text:
            if (OutputText(step.text, gHookSession.options.record.OutputEngine)) return true;
            if (step.orAsKeys) {
                TypeText(step.text);
                return true;
            }
            return step.counted == 0;
        case OutputStep::Kind::Paste:
            return PasteText(step.text) || step.counted == 0;
        case OutputStep::Kind::Key:
            SendKeybdEvent(static_cast<std::uint8_t>(step.virtualKey), 0, step.keyFlags);
            return true;
        case OutputStep::Kind::KeyAgain:
            SendKeyRecord(KeyAgain(step));
            return true;
        case OutputStep::Kind::Joiner:
            SendKeyInput(kZeroWidthJoiner, true);
            return true;
        case OutputStep::Kind::SaveClipboard:
            SaveClipboardText();
            return true;
        case OutputStep::Kind::RestoreClipboard:
            RestoreClipboardText();
            return true;
    }
    return true;
}

// Every edit applied here is one of the hook thread's session: a text that
// never arrived and a send that failed are corrected there. (Out of line, so
// that the loop below keeps nothing of the session at hand.)
[[gnu::cold, gnu::noinline]] void TextRefused(const OutputStep& step) {
    NoteRefusedText(HookSession(), step);
    // Keys handled inside that send were decided on the text being there too.
    ForgetHeldErases(step.counted);
}

[[gnu::cold, gnu::noinline]] void SendFailed() noexcept {
    CountFailure(Failure::EditApply);
    try {
        EndWord(HookSession(), WordEnd::OtherKey);
    } catch (...) {
        CountFailure(Failure::EditApply);
    }
}

// The step's edit goes out in order. Should a text the step counted on not
// arrive, its count is taken back and the rest of the edit, decided on that
// text being there, is dropped. A step whose sending throws (memory for the
// queue) is dropped the same way, with the rest of the edit; what went out
// before it cannot be called back, so the word ends there: no later erase
// reaches further back than what surely arrived. The failure is counted.
void Apply(const KeyEdit& edit) noexcept {
    for (std::size_t i = 0; i < edit.size; ++i) {
        const OutputStep& step = edit.steps[i];
        try {
            if (!Send(step)) {
                TextRefused(step);
                return;
            }
        } catch (...) {
            SendFailed();
            return;
        }
    }
}

void TraceKey(const platform::KeyHookEvent& event) {
    const trace::Event kind = event.dwExtraInfo == InjectedMarker ? trace::Event::KeyOurs
                              : (event.flags & 0x80) != 0     ? trace::Event::KeyUp
                                                              : trace::Event::KeyDown;
    // How long the system took to hand the key over: its time is the
    // system's tick when the key was made.
    const auto late = static_cast<std::int32_t>(platform::TickCount() - event.time);
    trace::Note(kind, event.vkCode, event.flags, late);
}

// The edit a key, the tray's switch or a bar's pick gives is applied before
// the next is decided. One edit serves them all, kept from key to key so that
// a letter allocates nothing; should the system call the hook again while an
// edit goes out (a clipboard call may let it), that key gets one of its own.
KeyEdit gEdit;
bool gApplying = false;

template <typename Step>
[[gnu::noinline]] bool StepAndApplyNested(Step& step) {
    KeyEdit edit;
    step(edit);
    Apply(edit);
    return edit.swallow;
}

// Runs `step` (which never throws) into an edit and applies it; returns the
// edit's swallow.
template <typename Step>
bool StepAndApply(Step&& step) {
    if (gApplying) return StepAndApplyNested(step);
    gApplying = true;
    step(gEdit);
    Apply(gEdit);
    gApplying = false;
    return gEdit.swallow;
}

}  // namespace

int KeyboardHookProc(int /*nCode*/, std::uintptr_t /*wParam*/, const platform::KeyHookEvent* event) noexcept {
    int result = kPass;
    try {
        NoteHookEvent();
        if (event != nullptr) {
            if (event->dwExtraInfo != InjectedMarker) {
                const bool swallow =
                    StepAndApply([&](KeyEdit& edit) { StepKey(HookSession(), *event, ReadFacts(*event), edit); });
                result = swallow ? kSwallow : kPass;
            }
            // While our output waits for the application, or is still on its
            // way, a key it would get now would land before that output: it
            // is sent again behind it.
            if (DelayPassedKey(*event, result == kPass)) result = kSwallow;
            // Keys the system handed the hook while this one's edit went out
            // follow it now. (Our own events coming back add nothing.)
            if (event->dwExtraInfo != InjectedMarker) ReleaseHeldOutput();
        }
    } catch (...) {
        // Outside the step, which never throws: the output queue's memory.
        CountFailure(Failure::KeyHook);
        result = kPass;  // when in doubt the key goes to the application
    }
    return result;
}

namespace {

// The hook procedure installed while the trace is on: the key and what
// became of it are noted around the same work. With the trace off it is not
// installed, and the hook pays nothing for the trace.
int TracedKeyboardHookProc(int nCode, std::uintptr_t wParam, const platform::KeyHookEvent* event) noexcept {
    if (event != nullptr) TraceKey(*event);
    const int result = KeyboardHookProc(nCode, wParam, event);
    trace::Note(result == kSwallow ? trace::Event::Swallowed : trace::Event::Passed);
    return result;
}

}  // namespace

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

int MouseHookProc(const platform::MouseHookEvent& event) noexcept {
    try {
        // A button event of ours was seen already, when the user made it.
        if (event.dwExtraInfo == InjectedMarker) return DelayMouseButton(event) ? 1 : 0;
        NoteHookEvent();
        if (trace::Enabled() && event.button) trace::Note(trace::Event::Mouse, 0, event.message);
        const bool onBar = event.onOwnNoFocusWindow;
        // A click may move the caret or the focus anywhere: the next letter's
        // erase and a smiley's erase must not reach the text there. A click
        // on the helper bar moves neither (it picks a candidate of the word).
        if (event.buttonDown) smart::NoteMousePress(HookSession(), onBar);
        if (event.buttonDown && !onBar) EndWord(HookSession(), WordEnd::Click);
        // Behind output that waits, a click waits too: what was typed before
        // it must reach the text where the caret was.
        const bool delayed = event.button && !onBar && DelayMouseButton(event);
        ReleaseHeldOutput();
        if (delayed) return 1;
    } catch (...) {
        CountFailure(Failure::MouseHook);  // the click goes on: a click is never lost
    }
    return 0;
}

void ReinstallHooks() {
    if (trace::Enabled()) trace::Note(trace::Event::HookSetAgain);
    UnsetHooks();
    SetHooks();
    HooksSetAgain();
}

void SetHooks() {
    // Our events sent while no hook was in place never come back through it.
    ForgetEventsOnTheirWay();
    HookHandle = platform::SetKeyboardHook(trace::Enabled() ? TracedKeyboardHookProc : KeyboardHookProc);
    MouseHookHandle = platform::SetMouseHook(MouseHookProc);
}

void UnsetHooks() {
    platform::UnhookKeyboardHook(HookHandle);
    platform::UnhookMouseHook(MouseHookHandle);
}

void HooksSetAgain() {
    // Keys went by unseen: they may have moved the caret, typed or let go of
    // a modifier.
    EndWord(HookSession(), WordEnd::HookReinstall);
    ReadModifiersBehindTheQueue(HookSession());
}

void InstallKeyboardHook() {
    SetHooks();
    SetHookWanted(true);
}

void RemoveKeyboardHook() {
    UnsetHooks();
    SetHookWanted(false);
}

void SwitchLanguage() {
    KeyFacts facts;
    facts.window = platform::ForegroundWindow();
    facts.readModifiers = ReadModifiersBehindTheQueue;
    StepAndApply([&](KeyEdit& edit) { StepLanguageSwitch(HookSession(), facts, edit); });
    ReleaseHeldOutput();
}

bool PickFromBar(std::size_t index, const std::u16string& shown) {
    // The bar may lag behind the word: the list is brought up to date, and a
    // click on a word that is no longer there picks nothing. Its press on the
    // bar is spent all the same: the next click needs a press of its own that
    // the hooks saw.
    smart::Refresh(HookSession());
    const std::vector<std::u16string>& words = smart::BarWords();
    if (index >= words.size() || words[index] != shown) {
        HookSession().barPressSeen = false;
        return false;
    }
    bool picked = false;
    StepAndApply([&](KeyEdit& edit) { picked = StepBarPick(HookSession(), index, edit); });
    ReleaseHeldOutput();
    return picked;
}
