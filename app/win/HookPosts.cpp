#include "app/win/HookPosts.h"

#include <atomic>
#include <deque>
#include <string>
#include <utility>

#include "app/portable/Shell.h"
#include "input/HookReports.h"

namespace {

// The main window's private message that says jobs are queued.
constexpr UINT kJobsQueued = WM_APP + 40;

HWND g_target = nullptr;
DWORD g_windowThread = 0;
SRWLOCK g_lock = SRWLOCK_INIT;
std::deque<std::function<void()>> g_jobs;  // under g_lock
std::atomic<bool> g_announced{false};      // a kJobsQueued message is on its way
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

PostedReports g_posted;

void RunGuarded(std::function<void()>& job) {
    try {
        job();
    } catch (...) {
        // A window that cannot be updated now is updated by the next report.
    }
}

}  // namespace

void PostHookReportsTo(HWND target) {
    g_target = target;
    g_windowThread = GetCurrentThreadId();
    SetHookReports(&g_posted);
}

bool OnWindowThread() { return g_windowThread == 0 || GetCurrentThreadId() == g_windowThread; }

void RunOnWindowThread(std::function<void()> job) {
    if (OnWindowThread()) {
        RunWindowJobs();  // what was queued before comes first
        RunGuarded(job);
        return;
    }
    AcquireSRWLockExclusive(&g_lock);
    g_jobs.push_back(std::move(job));
    ReleaseSRWLockExclusive(&g_lock);
    if (!g_announced.exchange(true) && (g_target == nullptr || !PostMessageW(g_target, kJobsQueued, 0, 0)))
        g_announced = false;  // run by the next announcement or at shut-down
}

void RunWindowJobs() {
    for (;;) {
        std::function<void()> job;
        AcquireSRWLockExclusive(&g_lock);
        const bool any = !g_jobs.empty();
        if (any) {
            job = std::move(g_jobs.front());
            g_jobs.pop_front();
        }
        ReleaseSRWLockExclusive(&g_lock);
        if (!any) return;
        RunGuarded(job);
    }
}

bool HandleHookReport(UINT message, WPARAM, LPARAM) {
    if (message != kJobsQueued) return false;
    g_announced = false;
    RunWindowJobs();
    return true;
}

bool ReportedSinhala() { return g_sinhala; }
void SetReportedSinhala(bool sinhala) { g_sinhala = sinhala; }
