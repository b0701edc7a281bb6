#include "app/win/HookPosts.h"

#include <string>

#include "app/portable/Shell.h"
#include "input/HookReports.h"

namespace {

// Private messages of the main window, one for each kind of report.
constexpr UINT kLanguageReport = WM_APP + 40;    // wParam: 1 Sinhala, 0 English
constexpr UINT kHelperReport = WM_APP + 41;      // wParam: 1 shown, 0 hidden
constexpr UINT kSuggestionsReport = WM_APP + 42; // the text waits in g_suggestions
constexpr UINT kKeyCodeReport = WM_APP + 43;     // wParam: the virtual key code

HWND g_target = nullptr;
// The hook and the window procedure run on the same thread (a low-level hook
// is called from the installing thread's message loop), so the latest
// suggestion text needs no lock. One message is enough for any number of
// texts that came in meanwhile: the bar only shows the last.
std::u16string g_suggestions;
bool g_suggestionsPosted = false;

bool Post(UINT message, WPARAM wParam) {
    return g_target != nullptr && PostMessageW(g_target, message, wParam, 0) != FALSE;
}

class PostedReports final : public HookReports {
public:
    void LanguageChanged(bool sinhala) override { Post(kLanguageReport, sinhala ? 1 : 0); }
    void HelperVisibilityChanged(bool visible) override { Post(kHelperReport, visible ? 1 : 0); }
    void SuggestionsText(const std::u16string& text) override {
        g_suggestions = text;
        if (!g_suggestionsPosted) g_suggestionsPosted = Post(kSuggestionsReport, 0);
    }
    void KeyCodeCaptured(std::int32_t code) override { Post(kKeyCodeReport, static_cast<WPARAM>(code)); }
};

PostedReports g_posted;

}  // namespace

void PostHookReportsTo(HWND target) {
    g_target = target;
    SetHookReports(&g_posted);
}

bool HandleHookReport(UINT message, WPARAM wParam, LPARAM) {
    HookReports& work = WindowWork();
    try {
        switch (message) {
            case kLanguageReport:
                work.LanguageChanged(wParam != 0);
                return true;
            case kHelperReport:
                work.HelperVisibilityChanged(wParam != 0);
                return true;
            case kSuggestionsReport:
                g_suggestionsPosted = false;
                work.SuggestionsText(g_suggestions);
                return true;
            case kKeyCodeReport:
                work.KeyCodeCaptured(static_cast<std::int32_t>(wParam));
                return true;
            default:
                return false;
        }
    } catch (...) {
        // A window that cannot be updated now is updated by the next report.
        return true;
    }
}
