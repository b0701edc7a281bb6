// The hook's thread: the keyboard and the mouse hook are installed on a
// thread of their own, with its own message loop, so that the system always
// finds the hook procedure ready, whatever the windows are doing (painting
// the helper bar, a message box, start-up, writing a file).
//
// That thread owns the typing state: the rules' matcher state, the language,
// the settings the hook reads, smart typing's word and its decoder. After
// start-up nothing else touches them. The windows' thread and the hook's talk
// only by posted messages:
// - the windows ask for changes with RunOnHookThread (option clicks, the tray
//   menu's language, a click on a candidate, "Forget my words");
// - the hook reports to the windows with RunOnWindowThread (HookPosts.h):
//   the language, the helper bar's visibility, text and candidates, the key
//   display, and the user's words file to write.
// Between key events the hook's thread also decodes smart typing's word (a
// note posted by smart typing) and runs the watchdog once a second.
#pragma once

#include <functional>

// Starts the thread and waits until it has installed the hooks (or failed to:
// the message saying so has been shown). True when the hooks are in place.
// Everything start-up set up before is handed over to the thread.
bool StartHookThread();
// Ends the thread: learned words handed on for saving, the hooks removed,
// the thread gone (waited for, at most about a second). Afterwards the
// typing state belongs to the calling thread again.
void StopHookThread();
// Runs `job` on the hook's thread, after the events already queued there;
// at once on the calling thread when the hook's thread is not running.
// An error the job throws is reported in a message box by the windows.
void RunOnHookThread(std::function<void()> job);
// Smart typing's change notifier: asks the hook's thread to refresh the
// candidates between events. Posts at most one note at a time.
void PostSmartTypingNote();
