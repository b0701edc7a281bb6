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

// Global, both: the reports made inside the hook procedure find the windows' thread here.
HWND g_target = nullptr;
DWORD g_windowThread = 0;
// The one way from the hook's thread to the windows: every report and every
// window call of the seam goes through it, once, in order.
// Global, with g_announced: the hook procedure's thread fills it, the main window procedure drains it.
JobPort<SlimLock> g_port;
std::atomic<bool> g_announced{false};  // a kJobsQueued message is on its way
// Global: written by the jobs the main window procedure runs, read by the seam's language calls.
bool g_sinhala = false;                    // windows' thread only

class PostedReports final : public HookReports {
public:
    void LanguageChanged(bool sinhala) override {
        RunOnWindowThread([sinhala] {
            g_sinhala = sinhala;
            WindowWork().LanguageChanged(sinhala);
        });
    }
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

// Global: the one HookReports object the step reports to from inside the hook procedure.
PostedReports g_posted;

}  // namespace

void PostHookReportsTo(HWND target) {
    g_target = target;
    g_windowThread = GetCurrentThreadId();
    SetHookReports(&g_posted);
}

bool OnWindowThread() { return g_windowThread == 0 || GetCurrentThreadId() == g_windowThread; }

void RunOnWindowThread(std::function<void()> job) {
    if (OnWindowThread()) {
        // Inside a running job this is part of it, and runs in its place.
        g_port.RunHere(std::move(job));
        return;
    }
    g_port.Queue(std::move(job));
    if (!g_announced.exchange(true) && (g_target == nullptr || !PostMessageW(g_target, kJobsQueued, 0, 0)))
        g_announced = false;  // run by the next announcement or at shut-down
}

void RunWindowJobs() { g_port.RunQueued(); }

bool HandleHookReport(UINT message, WPARAM, LPARAM) {
    if (message != kJobsQueued) return false;
    g_announced = false;
    RunWindowJobs();
    return true;
}

bool ReportedSinhala() { return g_sinhala; }
void SetReportedSinhala(bool sinhala) { g_sinhala = sinhala; }
