// What the keyboard hook tells the program's windows.
//
// The hook procedure runs while the system holds the key back from every
// application, so it never does window work itself: it reports what changed
// through this interface and returns. The program implements it by handing
// each report on to its own windows' thread (the Windows program queues a job
// for it, in order, and posts a message to its main window, whose loop then
// does the work); tests register an implementation that records, queues or
// applies the reports.
#pragma once

#include <cstdint>
#include <string>

class HookReports {
public:
    virtual ~HookReports() = default;

    // The language changed: the tray icon shows "si" or "en".
    virtual void LanguageChanged(bool sinhala) = 0;
    // The helper bar is to be shown (and brought to the front) or hidden.
    virtual void HelperVisibilityChanged(bool visible) = 0;
    // The helper bar's new text: the suggestions for the typed letters.
    virtual void SuggestionsText(const std::u16string& text) = 0;
    // In key capture mode: the virtual key code of a key the hook saw.
    virtual void KeyCodeCaptured(std::int32_t code) = 0;
};

// The implementation the hook reports to; null (the start) drops every
// report. The registered object must outlive the hook.
void SetHookReports(HookReports* reports);
// The registered implementation, or one that drops every report.
HookReports& CurrentHookReports();
