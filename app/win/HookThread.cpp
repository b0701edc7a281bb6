#include "app/win/HookThread.h"

#include <windows.h>

#include <atomic>
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "app/portable/Startup.h"
#include "app/win/Application.h"
#include "app/win/HookPosts.h"
#include "base/Failures.h"
#include "input/HookWatchdog.h"
#include "input/KeyboardHook.h"
#include "input/SmartTyping.h"
#include "input/TypingState.h"

namespace {

constexpr wchar_t kHookThreadClass[] = L"KelvaneHookThread";
constexpr UINT kRunJob = WM_APP + 1;          // lParam: a std::function<void()>* to run and delete
constexpr UINT kSmartTypingNote = WM_APP + 2; // smart typing's word or learned words changed
constexpr UINT kStop = WM_APP + 3;            // end the loop
constexpr UINT_PTR kWatchdogTimer = 1;
// The thread ends within milliseconds as a rule; on a busy machine handing
// on the learned words and removing the hooks can take longer, and what it
// hands on must be written before the settings and the end.
constexpr DWORD kStopWaitMs = 5000;

struct HookThread {
    HANDLE thread = nullptr;
    DWORD threadId = 0;
    std::atomic<HWND> window{nullptr};  // the thread's message-only window, while its loop runs
    std::atomic<bool> notePosted{false};
    HANDLE ready = nullptr;  // set once the hooks are installed or refused
    bool hooksInstalled = false;
};

// Global: RunOnHookThread is called by window procedures and jobs that carry
// no context of ours, and smart typing's change notifier is a plain function.
HookThread g_hook;

// An error of a job, for the windows to show.
void ReportLater(std::wstring text) {
    RunOnWindowThread([text = std::move(text)] { ReportErrorText(text); });
}

void RunJob(std::function<void()>& job) {
    try {
        job();
    } catch (const std::exception& error) {
        CountFailure(Failure::HookJob);
        const std::string what = error.what();
        ReportLater(std::wstring(what.begin(), what.end()));
    } catch (...) {
        CountFailure(Failure::HookJob);
        ReportLater(L"Unknown error");
    }
}

void RefreshSmartTyping() {
    g_hook.notePosted = false;
    try {
        smart::Refresh(HookSession());
    } catch (...) {
        CountFailure(Failure::HookJob);  // the next note tries again
    }
}

LRESULT CALLBACK HookThreadProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kRunJob: {
            std::unique_ptr<std::function<void()>> job(reinterpret_cast<std::function<void()>*>(lParam));
            if (job) RunJob(*job);
            return 0;
        }
        case kSmartTypingNote:
            RefreshSmartTyping();
            return 0;
        case WM_TIMER:
            if (wParam == kWatchdogTimer) {
                try {
                    HookWatchdogTick(ReinstallHooks);  // sets the hooks again on this thread
                } catch (...) {
                    CountFailure(Failure::HookJob);  // retried at the next tick
                }
            }
            return 0;
        case kStop:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

// Jobs posted while the loop was ending still run, in order.
void RunLeftJobs(HWND window) {
    MSG message;
    while (PeekMessageW(&message, window, kRunJob, kRunJob, PM_REMOVE)) {
        std::unique_ptr<std::function<void()>> job(reinterpret_cast<std::function<void()>*>(message.lParam));
        if (job) RunJob(*job);
    }
}

DWORD WINAPI HookThreadMain(void*) {
    // The hook procedure must answer within the system's time limit even on
    // a busy machine; the thread sleeps in GetMessage otherwise.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
    RegisterFormClass(kHookThreadClass, HookThreadProc, nullptr, false);
    HWND window = CreateWindowExW(0, kHookThreadClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, AppInstance(),
                                  nullptr);
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue exists from here on

    bool installed = false;
    try {
        installed = window != nullptr && StartKeyboardHook();
    } catch (...) {
        CountFailure(Failure::Other);
        installed = false;  // start-up says so in its message
    }
    g_hook.hooksInstalled = installed;
    if (installed) {
        SetTimer(window, kWatchdogTimer, 1000, nullptr);
        g_hook.window = window;
    }
    SetEvent(g_hook.ready);
    if (!installed) {
        if (window != nullptr) DestroyWindow(window);
        return 1;
    }
    RefreshSmartTyping();

    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }

    g_hook.window = nullptr;  // from here on jobs run on the caller's thread, after this one ended
    KillTimer(window, kWatchdogTimer);
    RunLeftJobs(window);
    RefreshSmartTyping();  // learned words not handed on yet
    try {
        RemoveKeyboardHook();
    } catch (...) {
        CountFailure(Failure::Other);  // the system removes the hooks of an ended process
    }
    DestroyWindow(window);
    return 0;
}

}  // namespace

bool StartHookThread() {
    g_hook.ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (g_hook.ready == nullptr) return false;
    g_hook.thread = CreateThread(nullptr, 0, HookThreadMain, nullptr, 0, &g_hook.threadId);
    if (g_hook.thread == nullptr) {
        CloseHandle(g_hook.ready);
        g_hook.ready = nullptr;
        // No thread: the hooks go on this thread, as a last resort.
        return StartKeyboardHook();
    }
    const HANDLE waits[] = {g_hook.ready, g_hook.thread};
    WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    CloseHandle(g_hook.ready);
    g_hook.ready = nullptr;
    if (!g_hook.hooksInstalled) {
        WaitForSingleObject(g_hook.thread, INFINITE);
        CloseHandle(g_hook.thread);
        g_hook.thread = nullptr;
        return false;
    }
    return true;
}

void StopHookThread() {
    if (g_hook.thread == nullptr) {
        // The hooks were set on this thread (or never).
        try {
            smart::Refresh(HookSession());
            RemoveKeyboardHook();
        } catch (...) {
            CountFailure(Failure::Other);  // the process ends: the system removes its hooks
        }
        return;
    }
    const HWND window = g_hook.window.load();
    if (window != nullptr) PostMessageW(window, kStop, 0, 0);
    if (WaitForSingleObject(g_hook.thread, kStopWaitMs) == WAIT_TIMEOUT) {
        // A job still running: the process ends with it; the system removes
        // the hooks of an ended process.
    }
    CloseHandle(g_hook.thread);
    g_hook.thread = nullptr;
}

void RunOnHookThread(std::function<void()> job) {
    const HWND window = g_hook.window.load();
    if (window != nullptr && GetCurrentThreadId() != g_hook.threadId) {
        auto* posted = new std::function<void()>(std::move(job));
        if (PostMessageW(window, kRunJob, 0, reinterpret_cast<LPARAM>(posted))) return;
        job = std::move(*posted);
        delete posted;
        // The thread has just ended: it owns nothing any more.
    }
    RunJob(job);
}

void PostSmartTypingNote() {
    const HWND window = g_hook.window.load();
    if (window == nullptr || g_hook.notePosted.exchange(true)) return;
    if (!PostMessageW(window, kSmartTypingNote, 0, 0)) g_hook.notePosted = false;
}
