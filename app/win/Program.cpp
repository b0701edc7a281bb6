#include "app/win/Program.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/portable/Shell.h"
#include "app/portable/SmartOptions.h"
#include "app/portable/Startup.h"
#include "app/win/Application.h"
#include "app/win/Helper.h"
#include "app/win/HookPosts.h"
#include "app/win/HookThread.h"
#include "app/win/MainForm.h"
#include "app/win/SeamUi.h"
#include "input/KeyboardHook.h"
#include "input/Settings.h"
#include "input/SmartTyping.h"
#include "engine/SmartDecoder.h"
#include "base/Trace.h"
#include "input/TypingState.h"
#include "platform/platform.h"

namespace {

constexpr wchar_t kRunningMutex[] = L"Local\\kelvane-running";
constexpr DWORD kEarlierInstanceWaitMs = 5000;
constexpr wchar_t kHookReadyClass[] = L"KelvaneHookReady";
constexpr DWORD kTrayRemovalWaitMs = 250;

using PictureProblems = std::vector<std::pair<std::u16string, std::u16string>>;

// True once no other instance runs: this one holds the named mutex (held for
// the process's life; an ended process gives it up at once), and no main
// window of another instance (an older build holds no mutex) is left. Either
// may belong to an instance that is closing: both are waited for, together at
// most kEarlierInstanceWaitMs.
bool WaitForEarlierInstance(HANDLE& running) {
    const DWORD start = GetTickCount();
    const auto left = [start]() -> DWORD {
        const DWORD spent = GetTickCount() - start;
        return spent >= kEarlierInstanceWaitMs ? 0 : kEarlierInstanceWaitMs - spent;
    };
    running = CreateMutexW(nullptr, FALSE, kRunningMutex);
    if (running != nullptr) {
        const DWORD result = WaitForSingleObject(running, kEarlierInstanceWaitMs);
        if (result != WAIT_OBJECT_0 && result != WAIT_ABANDONED) return false;
    }
    // The main window of a running one is found by its class (matched
    // without regard to case) and caption.
    while (FindWindowW(L"Tform1", L"Velkor v2.00") != nullptr) {
        if (left() == 0) return false;
        Sleep(50);
    }
    return true;
}

// Everything is saved and the hooks are gone: the process ends now. Whatever
// the system or a library still keeps (threads of the shell, the tray's
// window) must not keep kelvane alive, nor a new start waiting.
[[noreturn]] void EndNow(HANDLE running, UINT code) {
    if (running != nullptr) {
        ReleaseMutex(running);
        CloseHandle(running);
    }
    CoUninitialize();
    ExitProcess(code);
}

// A hidden top-level window that tells the test bench the hook is in place.
void CreateHookReadyMarker() {
    RegisterFormClass(kHookReadyClass, DefWindowProcW, nullptr, false);
    CreateWindowExW(WS_EX_TOOLWINDOW, kHookReadyClass, L"", WS_POPUP, 0, 0, 0, 0, ApplicationWindow(), nullptr,
                    AppInstance(), nullptr);
}

// The own process, with only the access that trimming its working set needs;
// the pseudo-handle when it cannot be opened.
HANDLE OpenOwnProcess() {
    HANDLE process =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_SET_QUOTA, FALSE, GetCurrentProcessId());
    return process != nullptr ? process : GetCurrentProcess();
}


// What is wrong with a picture file that failed to load, in the words of
// the start-up message.
std::u16string PictureProblem(const wchar_t* name) {
    const DWORD attributes = GetFileAttributesW(name);
    if (attributes == INVALID_FILE_ATTRIBUTES) return u"is missing";
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return u"is a folder, not a picture";
    return u"is no picture kelvane can read";
}

// Runs one start-up step; a failure is reported and start-up goes on.
template <typename Step>
void StartupStep(Step&& step) {
    RunHandler(std::forward<Step>(step));
}

// Runs a step that loads the picture `name`; a failure is noted for the one
// message about pictures, and the program's own icon stands in.
template <typename Step>
void PictureStep(const wchar_t* name, std::vector<std::pair<std::u16string, std::u16string>>& problems, Step&& step) {
    try {
        step();
    } catch (...) {
        const std::u16string file(reinterpret_cast<const char16_t*>(name));
        for (const auto& problem : problems)
            if (problem.first == file) return;
        problems.emplace_back(file, PictureProblem(name));
    }
}

// The program's life: what start-up makes and shut-down ends, in one object
// that lives as long as the process.
class Program {
public:
    explicit Program(const ProgramOptions& options)
        : options_(options), frontAtStart_(GetForegroundWindow()) {}

    [[noreturn]] void Run();

private:
    bool Start(PictureProblems& pictures);
    void ShowMainWindow();
    void ShowStartupMessages(const PictureProblems& pictures);
    void End(bool save = true);

    const ProgramOptions options_;
    // The window in front when the process started: the user's own start
    // leaves it there (the desktop, the file manager, a launcher).
    const HWND frontAtStart_;
    HANDLE running_ = nullptr;     // the named mutex of the running instance
    HANDLE ownProcess_ = nullptr;  // for TrimWorkingSet
    HWND mainWindow_ = nullptr;
    HWND helperBar_ = nullptr;
    bool firstRun_ = false;        // this start created the settings file
    bool startMinimized_ = false;  // "Start minimized" as the settings were read, before the hook's thread owns them
    smart::Decoder decoder_;       // smart typing's, handed to the hook's thread with the rest
    bool ended_ = false;           // End also runs at the end of the Windows session
};

bool Program::Start(PictureProblems& pictures) {
    // 1. The own process, for TrimWorkingSet, is opened before the main
    // window (which trims it when it hides).
    // 2. The helper bar with its loading text.
    StartupStep([this] {
        helperBar_ = BeginHelperBarSplash();
        SetSeamHelperBar(helperBar_);
        SetMainWindowHelperBar(mainWindow_, helperBar_);
    });
    // 3.
    HookSession().syllable.pending = 0;
    // 4. Settings: defaults, then the file (or a first run); problems are
    // reported and the settings in memory are used.
    firstRun_ = LoadStartupSettings();
    // 5. The rules and the smileys: without rules there is nothing to do.
    if (!LoadStartupRules()) return false;
    // 5a. Smart typing: its option, the lexicon and the user's words. A
    // failure leaves words as the rules give them. Its notes go to the hook's
    // thread, its files are written by the windows' thread.
    StartupStep([this] {
        smart::SetChangeNotifier(PostSmartTypingNote);
        smart::SetFileJobRunner([](std::function<void()> job) {
            RunOnWindowThread([job = std::move(job)] { RunHandler(job); });
        });
        StartSmartTyping(decoder_);
    });
    // 6. The first language and its tray icon; both language pictures are
    // tried now, so that one message names every missing one.
    for (const wchar_t* name : {L"si", L"en"})
        PictureStep(name, pictures, [name] { DestroyIcon(LoadIconFile(name, 16, 16)); });
    const bool startInSinhala = HookSession().options.record.StartInSinhala == 1;
    SetReportedSinhala(startInSinhala);
    PictureStep(startInSinhala ? L"si" : L"en", pictures, SetInitialLanguage);
    // 7. The option controls (their handlers store into the hook session's options).
    StartupStep([this] { ShowOptionStates(mainWindow_); });
    const std::uint8_t shifterKey = HookSession().options.record.ShifterKey;
    startMinimized_ = HookSession().options.record.StartMinimized == 1;
    // 8. The keyboard hook, on its own thread, which owns the typing state
    // from here on: without it nothing can be typed.
    if (!StartHookThread()) return false;
    // 9. The logo.
    PictureStep(L"si", pictures, [this] { LoadLogo(mainWindow_); });
    // 10. The start-up picture, then the bar hides (with or without it).
    PictureStep(L"mx", pictures, [this] { EndHelperBarSplash(helperBar_); });
    // Sinhala from the start shows the bar again (with the helper on), as the
    // hook's thread sees it now.
    RunOnHookThread(UpdateHelperBarVisibility);
    // 11. The shifter key in the key display.
    StartupStep([shifterKey] { ShowKeyCode(shifterKey); });
    // 12.
    StartupStep([this] { TrimWorkingSet(ownProcess_); });
    return true;
}

// The settings window in the centre of the screen, with the taskbar entry.
// It takes the foreground only while nothing but the user's start of the
// program has been in front since: a user who has gone on to another window
// (the window is slow to show on a busy machine, or the user was quick) keeps
// typing there, and the window shows without taking a key.
void Program::ShowMainWindow() {
    if (mainWindow_ == nullptr) return;
    CentreOnScreen(mainWindow_);
    ShowWindow(ApplicationWindow(), SW_SHOWNA);
    ShowWindow(mainWindow_, SW_SHOWNA);
    HWND front = GetForegroundWindow();
    DWORD frontProcess = 0;
    if (front != nullptr) GetWindowThreadProcessId(front, &frontProcess);
    if (front == nullptr || front == frontAtStart_ || frontProcess == GetCurrentProcessId())
        SetForegroundWindow(mainWindow_);
}

// The messages start-up keeps for the end, once typing works and every
// window of start-up is in place: they wait for the user, who may type in
// another window meanwhile.
void Program::ShowStartupMessages(const PictureProblems& pictures) {
    if (!pictures.empty()) platform::ShowMessage(PictureProblemsMessage(pictures), kStartupCaption);
    // A start at login pops no window over what the user is doing.
    if (!options_.autostart && firstRun_) StartupStep(ShowFirstRunMessage);
}

void Program::End(bool save) {
    if (ended_) return;
    ended_ = true;
    // FormDestroy: the hook's thread ends (learned words handed on, hooks
    // removed); the typing state is this thread's again. The files it asked
    // for are written, then the settings. An error in SaveSettings is
    // reported.
    HANDLE trayRemoval = BeginTrayIconRemoval(mainWindow_);
    StopHookThread();
    RunWindowJobs();
    if (!options_.traceFile.empty()) {
        try {
            platform::WriteFileBytes(std::u16string(options_.traceFile.begin(), options_.traceFile.end()),
                                     trace::Dump());
        } catch (const std::exception& error) {
            ReportError(error);
        }
    }
    try {
        if (save) SaveSettings(HookSession().options.record);
    } catch (const std::exception& error) {
        ReportError(error);
    } catch (...) {
        ReportErrorText(L"Unknown error");
    }
    // The windows and icons go with the process, which ends right after:
    // destroying each window first costs time (under Wine without a window
    // manager, about 2 s a window) while nothing is left to save.
    if (trayRemoval != nullptr) {
        WaitForSingleObject(trayRemoval, kTrayRemovalWaitMs);
        CloseHandle(trayRemoval);
    }
}

void Program::Run() {
    if (!options_.traceFile.empty()) trace::Enable(true, options_.traceLetters);
    // Before anything is read: the program's folder, and where the user's
    // files are kept.
    const FileFolders folders = ChooseFileFolders();

    // The window toolkit: common controls, COM for the shell, and the
    // invisible application window.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    CreateApplicationWindow();

    // One instance only. An instance that is still closing (Exit, then a
    // quick start again) is waited for, up to a few seconds; only one that
    // keeps running makes this one halt.
    if (!WaitForEarlierInstance(running_)) {
        MessageBoxW(nullptr, L"Another instance of kelvane is running this instance will halt.", L"Multiple Instance",
                    MB_OK);
        if (running_ != nullptr) CloseHandle(running_);
        DestroyApplicationWindow();
        CoUninitialize();
        ExitProcess(0);
    }

    ownProcess_ = OpenOwnProcess();
    MainWindowSetup setup;
    setup.ownProcess = ownProcess_;
    setup.sessionEnd = [this] { End(); };
    mainWindow_ = CreateMainWindow(setup);
    SetApplicationMainWindow(mainWindow_);
    SetSeamMainWindow(mainWindow_);
    ShowUserFilesLine(mainWindow_, UserFilesLine(folders));
    PictureProblems pictures;
    if (!Start(pictures)) {
        // Nothing to type with: the message said why; end with no hook and
        // no window left behind.
        End(false);
        EndNow(running_, 1);
    }
    SetApplicationTitle(L"kelvane");

    // The settings window shows unless the user chose to start minimized or
    // the program started at login; otherwise only the tray icon shows, and
    // no window of ours is shown or hidden at all.
    if (!options_.autostart && !startMinimized_) ShowMainWindow();

    // Ready: the hook is in place and start-up has made its last change to
    // the windows. Only the messages that wait for the user come after.
    StartupStep(CreateHookReadyMarker);
    ShowStartupMessages(pictures);

    RunMessageLoop(mainWindow_);

    End();
    EndNow(running_, 0);
}

}  // namespace

void RunProgram(const ProgramOptions& options) {
    // Lives until the process ends, inside Run.
    Program program(options);
    program.Run();
}
