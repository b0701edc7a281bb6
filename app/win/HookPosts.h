// The way from the hook's thread to the windows' thread: the hook's reports
// (language, helper bar, suggestions, key display) and any other work for the
// windows (the bar's candidates, files to write) are queued as jobs, in
// order, and the main window's message loop runs them. The hook's thread only
// queues and posts; it never waits for the windows.
#pragma once

#include <windows.h>

#include <functional>

// The windows' thread is the calling thread; a job queued is announced to
// `target` (the main window). Registers the posting reports with the hook.
void PostHookReportsTo(HWND target);
// Runs `job` on the windows' thread after the jobs queued before it, never
// before a job queued earlier nor after one queued later. Called on the
// hook's thread it is queued and announced; called on the windows' thread
// inside a running job (the seam's window functions, called by a report) it
// is part of that job and runs at once; otherwise it runs after what waits.
void RunOnWindowThread(std::function<void()> job);
// Runs the jobs queued so far (the target's window procedure does this for
// the announcement; shut-down does it once the hook's thread has ended).
void RunWindowJobs();
// True on the windows' thread (or before PostHookReportsTo).
bool OnWindowThread();
// For the target's window procedure: runs the queued jobs for an
// announcement and returns true, or returns false for any other message.
bool HandleHookReport(UINT message, WPARAM wParam, LPARAM lParam);
// The language as the windows last heard of it (the tray menu's check).
bool ReportedSinhala();
void SetReportedSinhala(bool sinhala);
