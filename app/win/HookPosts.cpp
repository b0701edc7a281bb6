#include "app/win/HookPosts.h"

#include <atomic>
#include <deque>
#include <string>
#include <utility>

#include "app/portable/Shell.h"
#include "input/HookReports.h"
#include "input/JobPort.h"

namespace {

// The main window's private message that says jobs are queued.
constexpr UINT kJobsQueued = WM_APP + 40;

struct SlimLock {
    SRWLOCK slim = SRWLOCK_INIT;
    void lock() { AcquireSRWLockExclusive(&slim); }
    void unlock() { ReleaseSRWLockExclusive(&slim); }
};

class PostedReports final : public HookReports {
public:
    void LanguageChanged(bool sinhala) override;
    void HelperVisibilityChanged(bool visible) override {
        RunOnWindowThread([visible] { WindowWork().HelperVisibilityChanged(visible); });
    }
    void SuggestionsText(const std::u16string& text) override {
        RunOnWindowThread([text] { WindowWork().SuggestionsText(text); });
    }
    void KeyCodeCaptured(std::int32_t code) override {
        RunOnWindowThread([code] { WindowWork().KeyCodeCaptured(code); });
    }
};

// The one way from the hook's thread to the windows: every report and every
// window call of the seam goes through it, once, in order.
struct WindowPort {
    HWND target = nullptr;    // the main window, which runs the jobs
    DWORD windowThread = 0;
    JobPort<SlimLock> port;   // the hook's thread fills it, the main window procedure drains it
    std::atomic<bool> announced{false};  // a kJobsQueued message is on its way
    bool sinhala = false;     // the language as the windows heard it; windows' thread only
    PostedReports posted;     // what the step reports to
};

// Global: the reports made inside the hook procedure and the seam's window
// calls, which the portable core makes with no context of ours, queue here.
WindowPort g_windows;

void PostedReports::LanguageChanged(bool sinhala) {
    RunOnWindowThread([sinhala] {
        g_windows.sinhala = sinhala;
        WindowWork().LanguageChanged(sinhala);
    });
}

}  // namespace

void PostHookReportsTo(HWND target) {
    g_windows.target = target;
    g_windows.windowThread = GetCurrentThreadId();
    SetHookReports(&g_windows.posted);
}

bool OnWindowThread() { return g_windows.windowThread == 0 || GetCurrentThreadId() == g_windows.windowThread; }

void RunOnWindowThread(std::function<void()> job) {
    if (OnWindowThread()) {
        // Inside a running job this is part of it, and runs in its place.
        g_windows.port.RunHere(std::move(job));
        return;
    }
    g_windows.port.Queue(std::move(job));
    if (!g_windows.announced.exchange(true) &&
        (g_windows.target == nullptr || !PostMessageW(g_windows.target, kJobsQueued, 0, 0)))
        g_windows.announced = false;  // run by the next announcement or at shut-down
}

void RunWindowJobs() { g_windows.port.RunQueued(); }

bool HandleHookReport(UINT message, WPARAM, LPARAM) {
    if (message != kJobsQueued) return false;
    g_windows.announced = false;
    RunWindowJobs();
    return true;
}

bool ReportedSinhala() { return g_windows.sinhala; }
void SetReportedSinhala(bool sinhala) { g_windows.sinhala = sinhala; }
