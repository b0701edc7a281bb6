/*
 * Turns a line of keys into the text an application would show. LoadLanguage must run first, since
 * TypeLine resets the typing state but loads no language data. Each TypeLine call rebuilds the
 * desktop and hook session, types, then reads the text back; DescribeEvents prints the events that
 * run left behind.
 */
#include "tools/lab/Typing.h"

#include <cstdio>

#include "input/Settings.h"
#include "engine/Global.h"
#include "input/TypingState.h"
#include "engine/LanguageFile.h"
#include "engine/Smileys.h"
#include "input/KeyboardHook.h"
#include "platform/sim/SimPlatform.h"

namespace lab {

void LoadLanguage(const std::u16string& languageFile) {
    SetDefaultSettings(HookSession().options.record);
    LoadLanguageFile(languageFile);
    LoadSmileyTable();
}

namespace {
// Written into the session on every TypeLine, so the choice outlives the resets between lines: 1
// is SendInput, 2 the Clipboard engine.
std::uint8_t gEngine = 1;
}

void SetClipboardEngine(bool clipboard) { gEngine = clipboard ? 2 : 1; }

std::u16string TypeLine(std::u16string_view keys) {
    sim::Reset();
    ResetTypingState();
    HookSession().sinhalaMode = true;
    HookSession().window = platform::ForegroundWindow();  // typing goes on in the window it began in
    HookSession().options.record.HelperEnabled = 0;  // the helper bar does not change the text
    HookSession().options.record.OutputEngine = gEngine;
    // The hook has to be in place before the first key, or the keys would not pass through the
    // matcher.
    InstallKeyboardHook();
    sim::Type(keys);
    return sim::AppText();
}

std::string DescribeEvents() {
    std::string out;
    char line[128];
    for (const sim::Event& e : sim::Events()) {
        std::snprintf(line, sizeof line, "%-10s vk=%3u scan=%5u flags=%u time=%u extra=%llu\n",
                      e.api == sim::Event::Api::SendInput ? "SendInput" : "keybd_event", e.vk, e.scan, e.flags,
                      e.time, static_cast<unsigned long long>(e.extraInfo));
        out += line;
    }
    return out;
}

}  // namespace lab
