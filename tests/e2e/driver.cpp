// e2e-driver: a small console tool that the end-to-end harness runs under
// Wine to look at and poke the windows of the desktop: wait for a window,
// bring it to the foreground, read an edit control's text, click a button,
// read and set the clipboard.
//
// Windows are named by two arguments, CLASS and TITLE; "-" stands for any.
// Timeouts are in milliseconds. An argument for an expected text that starts
// with '@' names a UTF-8 file holding the text (the file's exact bytes).
// Text is printed as UTF-8 without a trailing newline.
//
// Exit status: 0 success, 1 timeout / not found / mismatch, 2 usage error.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// ---- text and output ---------------------------------------------------------

std::string ToUtf8(const std::wstring& text) {
    // The early return keeps a zero length away from WideCharToMultiByte, which treats it as an
    // error. Otherwise the first call only measures and the second fills exactly n bytes. The
    // length is passed explicitly, so no terminator is counted.
    if (text.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// The reverse of ToUtf8, with the same measure-then-fill pair of calls.
std::wstring FromUtf8(const std::string& bytes) {
    if (bytes.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
    return out;
}

// Writes the bytes as they are through WriteFile, so no C runtime text mode turns a line feed into
// CR LF. A process without such a standard handle gets null or INVALID_HANDLE_VALUE, and the
// output is then dropped silently.
void WriteTo(DWORD which, const std::string& bytes) {
    HANDLE h = GetStdHandle(which);
    DWORD written = 0;
    if (h && h != INVALID_HANDLE_VALUE && !bytes.empty())
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}
// Adds no line feed: a caller that wants a line end puts it in the text.
void Out(const std::wstring& text) { WriteTo(STD_OUTPUT_HANDLE, ToUtf8(text)); }
void Err(const std::wstring& text) { WriteTo(STD_ERROR_HANDLE, ToUtf8(text)); }

// Makes invisible or look-alike characters visible in a mismatch report: "ab" becomes "U+0061
// U+0062". It goes by wchar_t, which is one UTF-16 unit on Windows, so a character above U+FFFF
// shows as its two surrogates.
std::wstring CodePoints(const std::wstring& text) {
    std::wstring out;
    wchar_t buf[16];
    for (wchar_t c : text) {
        swprintf(buf, 16, L"%sU+%04X", out.empty() ? L"" : L" ", static_cast<unsigned>(c));
        out += buf;
    }
    return out.empty() ? L"(empty)" : out;
}

// An expected-text argument: literal, or "@file" for the exact bytes of a UTF-8 file.
bool ReadArgText(const wchar_t* arg, std::wstring& text) {
    if (arg[0] != L'@') {
        text = arg;
        return true;
    }
    HANDLE f = CreateFileW(arg + 1, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        Err(L"cannot open " + std::wstring(arg + 1) + L"\n");
        return false;
    }
    // The raw bytes are collected first and decoded in one go after the loop, because a UTF-8
    // sequence can straddle two 4096-byte reads.
    std::string bytes;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0) bytes.append(buf, got);
    CloseHandle(f);
    text = FromUtf8(bytes);
    return true;
}

// ---- windows ----------------------------------------------------------------------

const wchar_t* AnyOr(const wchar_t* arg) { return std::wcscmp(arg, L"-") == 0 ? nullptr : arg; }

// A top-level window (hidden ones included), or a message-only window.
HWND FindTop(const wchar_t* cls, const wchar_t* title) {
    HWND h = FindWindowW(AnyOr(cls), AnyOr(title));
    // FindWindowW does not see message-only windows, so those are searched separately under
    // HWND_MESSAGE. A null class or title matches any.
    if (!h) h = FindWindowExW(HWND_MESSAGE, nullptr, AnyOr(cls), AnyOr(title));
    return h;
}

// Looks before it checks the clock, so a timeout of 0 still makes one attempt. The unsigned
// difference of tick counts stays right when GetTickCount wraps to 0; the other waits here rely on
// the same subtraction.
HWND WaitTop(const wchar_t* cls, const wchar_t* title, DWORD timeout) {
    DWORD start = GetTickCount();
    for (;;) {
        if (HWND h = FindTop(cls, title)) return h;
        if (GetTickCount() - start >= timeout) return nullptr;
        Sleep(50);
    }
}

// Asks by message because GetWindowTextW does not fetch the text of a control in another process.
// Each of the two messages may take up to 3 seconds, and a hung window ends the wait early. On
// failure `text` keeps what it held before, which callers use: an empty string stays empty, and
// ReadAndCompare keeps its last reading.
bool GetText(HWND h, std::wstring& text) {
    DWORD_PTR len = 0;
    if (!SendMessageTimeoutW(h, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 3000, &len)) return false;
    // The length excludes the terminator, which WM_GETTEXT counts in the buffer size it is given;
    // its result again excludes it, so `got` is the number of characters to keep.
    std::vector<wchar_t> buf(len + 2, L'\0');
    DWORD_PTR got = 0;
    if (!SendMessageTimeoutW(h, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()), SMTO_ABORTIFHUNG,
                             3000, &got))
        return false;
    text.assign(buf.data(), got);
    return true;
}

std::wstring ClassOf(HWND h) {
    // Zeroed so that a failed call, for example on a window just destroyed, gives an empty name.
    wchar_t buf[256] = {};
    GetClassNameW(h, buf, 256);
    return buf;
}

// Carries the search into FindChildProc through its LPARAM and the result back out. `skip` is
// counted down during the walk, so a query serves for one enumeration only.
struct ChildQuery {
    const wchar_t* cls = nullptr;      // class to match (case-insensitive), or null
    const wchar_t* caption = nullptr;  // caption to match, "xyz*" for a prefix, or null
    int skip = 0;                      // how many matches to pass over
    HWND found = nullptr;
};

// Case-sensitive, unlike the class match. With "Save*" the first 4 characters are compared: "Save
// as" matches, while "Sa" does not, since compare takes only the 2 characters there are and finds
// them shorter. A lone "*" matches every caption.
bool CaptionMatches(const std::wstring& text, const wchar_t* pattern) {
    std::wstring p = pattern;
    if (!p.empty() && p.back() == L'*') return text.compare(0, p.size() - 1, p, 0, p.size() - 1) == 0;
    return text == p;
}

BOOL CALLBACK FindChildProc(HWND h, LPARAM param) {
    auto* q = reinterpret_cast<ChildQuery*>(param);
    // TRUE continues the enumeration and FALSE ends it. The class is tested first because it needs
    // no message to the other process, while reading a caption may wait on its thread.
    if (q->cls && _wcsicmp(ClassOf(h).c_str(), q->cls) != 0) return TRUE;
    if (q->caption) {
        std::wstring text;
        // A control that does not answer in time counts as no match, so the walk goes on.
        if (!GetText(h, text) || !CaptionMatches(text, q->caption)) return TRUE;
    }
    // Only windows that passed both tests use up `skip`. With index 2 it goes 2, 1, 0, and the
    // third match is taken; index 0 takes the first.
    if (q->skip-- > 0) return TRUE;
    q->found = h;
    return FALSE;
}

// A descendant of `parent` (EnumChildWindows walks the whole tree).
HWND FindChild(HWND parent, const wchar_t* cls, const wchar_t* caption, int index = 0) {
    // The query can live on the stack because EnumChildWindows returns only after the walk is
    // over. `found` stays null when there are fewer than index + 1 matches.
    ChildQuery q;
    q.cls = cls;
    q.caption = caption;
    q.skip = index;
    EnumChildWindows(parent, FindChildProc, reinterpret_cast<LPARAM>(&q));
    return q.found;
}

// Polls the text of the window that `locate` gives until it equals `expected`
// (when one is given) or the timeout runs out; prints the last text read.
template <typename Locate>
int ReadAndCompare(Locate locate, int argc, wchar_t** argv, int expectedArg) {
    // An unreadable "@file" gives status 2, as a usage error, before any polling. The timeout is
    // the argument right after the expected text, so it can be given only together with one: for
    // `text CLASS TITLE abc 2000`, expectedArg is 4 and argv[5] is the timeout.
    std::wstring expected;
    bool compare = argc > expectedArg;
    if (compare && !ReadArgText(argv[expectedArg], expected)) return 2;
    DWORD timeout = argc > expectedArg + 1 ? wcstoul(argv[expectedArg + 1], nullptr, 0) : 5000;
    DWORD start = GetTickCount();
    std::wstring text;
    bool found = false;
    for (;;) {
        // Located afresh each round, so a window that appears late or is recreated meanwhile is
        // still picked up.
        HWND h = locate();
        found = h && GetText(h, text);
        // Without an expected text the first successful read ends the loop. The clock is checked
        // after the read, so even a timeout of 0 reads once.
        if ((found && (!compare || text == expected)) || GetTickCount() - start >= timeout) break;
        Sleep(50);
    }
    // Printed on failure too, so the harness sees what was there. If the window vanished during
    // the wait, this is the text of an earlier round and the status is still 1.
    Out(text);
    if (!found) {
        Err(L"window not found\n");
        return 1;
    }
    if (compare && text != expected) {
        Err(L"expected: " + CodePoints(expected) + L"\n     got: " + CodePoints(text) + L"\n");
        return 1;
    }
    return 0;
}

// ---- clipboard --------------------------------------------------------------------

bool OpenClipboardRetry() {
    // One program at a time can hold the clipboard open, so a busy one is normal; 100 tries 20 ms
    // apart give it about 2 seconds. After true the caller must call CloseClipboard.
    for (int i = 0; i < 100; ++i) {
        if (OpenClipboard(nullptr)) return true;
        Sleep(20);
    }
    return false;
}

// ---- a clipboard reader -------------------------------------------------------------

// A program that reads the clipboard at every change, as clipboard history
// and clipboard managers do: a clipboard format listener on a window of its
// own, which opens the clipboard with that window and reads its Unicode text
// on every WM_CLIPBOARDUPDATE. It reads whatever is there, marks that ask
// to be left alone included (the worst such program). After each read it
// prints "reads N, texts M" (a line, flushed): the reads so far, and how many
// of them got a text.
LRESULT CALLBACK ReaderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Static because the counts must last from one message to the next; the window and its message
    // loop share one thread, so no lock is needed.
    static unsigned reads = 0, texts = 0;
    if (message != WM_CLIPBOARDUPDATE) return DefWindowProcW(window, message, wParam, lParam);
    // Up to 50 tries 2 ms apart, about 100 ms. If the clipboard never opens, the change is not
    // counted and no line is printed.
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (OpenClipboard(window)) {
            // Counted once the clipboard opens, whether or not it holds text, so `texts` can never
            // exceed `reads`.
            ++reads;
            // Asking for the data makes an owner that uses delayed rendering produce it now. The
            // handle stays the clipboard's: it is unlocked but never freed here.
            if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
                if (GlobalLock(data) != nullptr) {
                    GlobalUnlock(data);
                    ++texts;
                }
            }
            // Closed before printing, so a slow reader of the output does not keep other programs
            // off the clipboard.
            CloseClipboard();
            std::printf("reads %u, texts %u\n", reads, texts);
            std::fflush(stdout);
            break;
        }
        Sleep(2);
    }
    return 0;
}

int CmdClipboardReader() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ReaderProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KelvaneTestClipboardReader";
    if (!RegisterClassW(&wc)) return 1;
    // A message-only window is enough: the listener needs a window to get WM_CLIPBOARDUPDATE, not
    // a visible one.
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                                  nullptr);
    if (window == nullptr || !AddClipboardFormatListener(window)) {
        Err(L"no clipboard listener\n");
        return 1;
    }
    // Printed only after the listener is registered, so whoever waits for this line can change the
    // clipboard and know that it will be noticed. The flush matters because stdout is buffered
    // when it goes to a pipe.
    std::printf("listening\n");
    std::fflush(stdout);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    return 0;
}

// ---- commands ---------------------------------------------------------------------

int Usage() {
    Err(L"usage: e2e-driver COMMAND ARGS...\n"
        L"  wait-window CLASS TITLE [TIMEOUT]        wait until the window exists; prints its handle\n"
        L"  wait-gone CLASS TITLE [TIMEOUT]          wait until no such window exists\n"
        L"  wait-visible CLASS TITLE 1|0 [TIMEOUT]   wait until the window is shown (1) or hidden (0)\n"
        L"  ping CLASS TITLE [TIMEOUT]               wait until the window's thread answers a message\n"
        L"  focus CLASS TITLE [TIMEOUT]              make it the foreground window and wait for that\n"
        L"  foreground                               class and title of the foreground window\n"
        L"  text CLASS TITLE [EXPECTED [TIMEOUT]]    text of the window's first Edit control\n"
        L"  window-text CLASS TITLE [EXPECTED [TIMEOUT]]\n"
        L"                                           the window's own text\n"
        L"  child-text CLASS TITLE CHILDCLASS INDEX [EXPECTED [TIMEOUT]]\n"
        L"                                           text of the INDEX-th descendant of that class\n"
        L"  dialog-text TITLE [TIMEOUT]              the message text of a message box\n"
        L"  dismiss TITLE [TIMEOUT]                  press OK on a message box and wait until it is gone\n"
        L"  message-box [TIMEOUT]                    wait for any shown message box; prints its caption,\n"
        L"                                           a line feed, and its message text\n"
        L"  no-message-box [MILLISECONDS]            fails when a message box shows within that time\n"
        L"  rect CLASS TITLE CHILDCLASS INDEX        screen rectangle of that descendant (\"-\": the window\n"
        L"                                           itself): left top right bottom\n"
        L"  click-control CLASS TITLE CAPTION [command]\n"
        L"                                           BM_CLICK (or WM_COMMAND to the parent) on the\n"
        L"                                           descendant with that caption ('xyz*' = prefix)\n"
        L"  wait-control CLASS TITLE CAPTION [TIMEOUT]\n"
        L"                                           wait until a descendant has that caption\n"
        L"  check-state CLASS TITLE CAPTION          prints 1 when that check box / radio is checked\n"
        L"  dump CLASS TITLE                         lists the window's descendants\n"
        L"  post-message CLASS TITLE MSG WPARAM LPARAM\n"
        L"  send-message CLASS TITLE MSG WPARAM LPARAM\n"
        L"  close CLASS TITLE                        posts WM_CLOSE\n"
        L"  idle                                     does nothing until it is killed\n"
        L"  clipboard-reader                         reads the clipboard at every change until it is\n"
        L"                                           killed; prints \"reads N, texts M\" after each\n"
        L"  clipboard-get                            prints the clipboard's Unicode text\n"
        L"  clipboard-set TEXT                       puts TEXT on the clipboard\n");
    // Status 2 sets a wrong call apart from a failed wait, which gives 1.
    return 2;
}

// WaitTop with a message on stderr for the failure; callers turn the null into status 1.
HWND Need(const wchar_t* cls, const wchar_t* title, DWORD timeout = 5000) {
    HWND h = WaitTop(cls, title, timeout);
    if (!h) Err(L"no window " + std::wstring(cls) + L" \"" + title + L"\"\n");
    return h;
}

// `i` is the argv index of an optional number. Base 0 accepts decimal and 0x hex; text that is not
// a number reads as 0, which makes the waits look just once.
DWORD Timeout(int argc, wchar_t** argv, int i, DWORD fallback) {
    return argc > i ? wcstoul(argv[i], nullptr, 0) : fallback;
}

int CmdFocus(HWND h, DWORD timeout) {
    DWORD start = GetTickCount();
    DWORD lastTry = 0;
    bool first = true;
    for (;;) {
        if (GetForegroundWindow() == h) return 0;
        // The foreground is checked every 50 ms, but the request is repeated only every 500 ms,
        // which gives the switch time to happen. Success is judged by GetForegroundWindow, not by
        // what SetForegroundWindow returns. `first` makes the first request go out at once.
        if (first || GetTickCount() - lastTry >= 500) {
            SetForegroundWindow(h);
            lastTry = GetTickCount();
            first = false;
        }
        if (GetTickCount() - start >= timeout) {
            Err(L"window did not become the foreground window\n");
            return 1;
        }
        Sleep(50);
    }
}

// The visible message boxes (class #32770) of the desktop, in Z order.
BOOL CALLBACK CollectBoxProc(HWND h, LPARAM param) {
    // #32770 is the class of standard dialogs in general, so other dialogs are collected too; the
    // message-box command filters them by their text control.
    if (IsWindowVisible(h) && ClassOf(h) == L"#32770") reinterpret_cast<std::vector<HWND>*>(param)->push_back(h);
    return TRUE;
}

std::vector<HWND> MessageBoxes() {
    std::vector<HWND> boxes;
    EnumWindows(CollectBoxProc, reinterpret_cast<LPARAM>(&boxes));
    return boxes;
}

BOOL CALLBACK DumpProc(HWND h, LPARAM) {
    std::wstring text;
    // The result is ignored on purpose of the listing: a window that does not answer is still
    // listed, with an empty text.
    GetText(h, text);
    wchar_t line[512];
    LONG style = GetWindowLongW(h, GWL_STYLE);
    swprintf(line, 512, L"%p parent=%p id=%ld class=%ls visible=%d style=%08lx text=", static_cast<void*>(h),
             static_cast<void*>(GetParent(h)), static_cast<long>(GetDlgCtrlID(h)), ClassOf(h).c_str(),
             IsWindowVisible(h) ? 1 : 0, static_cast<unsigned long>(style));
    // The text is joined on outside the fixed buffer, since it can be of any length, while a class
    // name has at most 256 characters.
    Out(std::wstring(line) + L"\"" + text + L"\"\n");
    return TRUE;
}

}  // namespace

// Picks the command by name and argument count together. A known command with too few arguments
// matches no branch and ends in Usage with status 2, just like an unknown one.
int wmain(int argc, wchar_t** argv) {
    // The runner looks for this line: without it the driver never ran (a
    // Wine process that failed to start), and the command is tried again.
    Err(L"e2e-driver: running\n");
    if (argc < 2) return Usage();
    std::wstring cmd = argv[1];

    if (cmd == L"wait-window" && argc >= 4) {
        HWND h = WaitTop(argv[2], argv[3], Timeout(argc, argv, 4, 10000));
        if (!h) return 1;
        wchar_t buf[32];
        swprintf(buf, 32, L"%p", static_cast<void*>(h));
        Out(buf);
        return 0;
    }
    if (cmd == L"wait-gone" && argc >= 4) {
        DWORD timeout = Timeout(argc, argv, 4, 10000);
        DWORD start = GetTickCount();
        // Hidden windows count as existing, so hiding is not enough. If no such window ever
        // existed, this succeeds at once.
        while (FindTop(argv[2], argv[3])) {
            if (GetTickCount() - start >= timeout) return 1;
            Sleep(50);
        }
        return 0;
    }
    if (cmd == L"wait-visible" && argc >= 5) {
        bool want = wcstoul(argv[4], nullptr, 0) != 0;
        DWORD timeout = Timeout(argc, argv, 5, 5000);
        DWORD start = GetTickCount();
        for (;;) {
            HWND h = FindTop(argv[2], argv[3]);
            // The window must exist in both cases: a missing one does not count as hidden. The
            // comparison with FALSE turns the BOOL into a bool that can be compared with `want`.
            if (h && (IsWindowVisible(h) != FALSE) == want) return 0;
            if (GetTickCount() - start >= timeout) return 1;
            Sleep(50);
        }
    }
    if (cmd == L"ping" && argc >= 4) {
        // A window of an instance killed a moment ago can still be found
        // while the Wine server tears it down, and a message to it fails at
        // once; the search goes on until a window answers or time runs out.
        DWORD timeout = Timeout(argc, argv, 4, 10000);
        DWORD start = GetTickCount();
        for (;;) {
            // One time budget covers both finding the window and its answer: of 10000 ms, a search
            // that took 4000 leaves 6000 for the message. The checks on `used` before each
            // subtraction keep the unsigned `timeout - used` from wrapping to a huge wait.
            DWORD used = GetTickCount() - start;
            if (used >= timeout) break;
            HWND h = WaitTop(argv[2], argv[3], timeout - used);
            used = GetTickCount() - start;
            if (!h || used >= timeout) break;
            DWORD_PTR result = 0;
            if (SendMessageTimeoutW(h, WM_NULL, 0, 0, SMTO_NORMAL, timeout - used, &result)) return 0;
            Sleep(50);
        }
        Err(L"no window " + std::wstring(argv[2]) + L" \"" + argv[3] + L"\" answers\n");
        return 1;
    }
    if (cmd == L"focus" && argc >= 4) {
        // Finding the window has its own 5 seconds; TIMEOUT covers only the wait for the
        // foreground.
        HWND h = Need(argv[2], argv[3]);
        return h ? CmdFocus(h, Timeout(argc, argv, 4, 5000)) : 1;
    }
    if (cmd == L"foreground") {
        HWND h = GetForegroundWindow();
        std::wstring text;
        if (h) GetText(h, text);
        Out(h ? ClassOf(h) + L" \"" + text + L"\"" : L"(none)");
        return 0;
    }
    if (cmd == L"text" && argc >= 4) {
        const wchar_t* cls = argv[2];
        const wchar_t* title = argv[3];
        return ReadAndCompare(
            [&]() -> HWND {
                // A missing top window gives null, which ReadAndCompare takes as "not yet" and
                // polls again.
                HWND top = FindTop(cls, title);
                return top ? FindChild(top, L"Edit", nullptr) : nullptr;
            },
            argc, argv, 4);
    }
    if (cmd == L"window-text" && argc >= 4) {
        const wchar_t* cls = argv[2];
        const wchar_t* title = argv[3];
        return ReadAndCompare([&]() { return FindTop(cls, title); }, argc, argv, 4);
    }
    if (cmd == L"child-text" && argc >= 6) {
        const wchar_t* cls = argv[2];
        const wchar_t* title = argv[3];
        const wchar_t* childCls = argv[4];
        int index = static_cast<int>(wcstol(argv[5], nullptr, 0));
        return ReadAndCompare(
            [&]() -> HWND {
                HWND top = FindTop(cls, title);
                // Here "-" as the class counts descendants of every class, so INDEX then runs over
                // the whole tree.
                return top ? FindChild(top, AnyOr(childCls), nullptr, index) : nullptr;
            },
            argc, argv, 6);
    }
    if (cmd == L"dialog-text" && argc >= 3) {
        HWND dlg = Need(L"#32770", argv[2], Timeout(argc, argv, 3, 5000));
        if (!dlg) return 1;
        // The message text sits in the control with id 0xFFFF; a dialog without one gives status
        // 1.
        HWND label = GetDlgItem(dlg, 0xFFFF);
        std::wstring text;
        if (!label || !GetText(label, text)) return 1;
        Out(text);
        return 0;
    }
    if (cmd == L"dismiss" && argc >= 3) {
        DWORD timeout = Timeout(argc, argv, 3, 5000);
        HWND dlg = Need(L"#32770", argv[2], timeout);
        if (!dlg) return 1;
        // Posted, not sent, so the driver does not wait inside the box's own handling. The command
        // is the one a click on OK produces; the loop below then waits for the window to be
        // destroyed, with the timeout counted anew.
        PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        DWORD start = GetTickCount();
        while (IsWindow(dlg)) {
            if (GetTickCount() - start >= timeout) return 1;
            Sleep(50);
        }
        return 0;
    }
    if (cmd == L"message-box" || cmd == L"no-message-box") {
        // The two commands share the loop with opposite results: a box gives 0 for message-box and
        // 1 for no-message-box, and running out of time gives the reverse. So no-message-box takes
        // its full time to succeed.
        const bool wanted = cmd == L"message-box";
        DWORD timeout = Timeout(argc, argv, 2, wanted ? 10000 : 2000);
        DWORD start = GetTickCount();
        for (;;) {
            // A box counts once its caption and text are set: it is shown
            // before its controls are filled in.
            for (HWND box : MessageBoxes()) {
                std::wstring caption, text;
                GetText(box, caption);
                if (HWND label = GetDlgItem(box, 0xFFFF)) GetText(label, text);
                if (caption.empty() || text.empty()) continue;
                // Printed for no-message-box too, so that a failure shows which box came up.
                Out(caption + L"\n" + text);
                return wanted ? 0 : 1;
            }
            if (GetTickCount() - start >= timeout) return wanted ? 1 : 0;
            Sleep(50);
        }
    }
    if (cmd == L"rect" && argc >= 6) {
        HWND top = Need(argv[2], argv[3]);
        if (!top) return 1;
        // "-" means the window itself here, not any class. INDEX must still be given, but is then
        // not read.
        HWND h = std::wcscmp(argv[4], L"-") == 0
                     ? top
                     : FindChild(top, argv[4], nullptr, static_cast<int>(wcstol(argv[5], nullptr, 0)));
        RECT r;
        if (!h || !GetWindowRect(h, &r)) return 1;
        wchar_t buf[64];
        swprintf(buf, 64, L"%ld %ld %ld %ld", r.left, r.top, r.right, r.bottom);
        Out(buf);
        return 0;
    }
    if (cmd == L"click-control" && argc >= 5) {
        HWND top = Need(argv[2], argv[3]);
        if (!top) return 1;
        // Searched once, without waiting; wait-control is the command for a control that may
        // appear later.
        HWND ctl = FindChild(top, nullptr, argv[4]);
        if (!ctl) {
            Err(L"no control \"" + std::wstring(argv[4]) + L"\"\n");
            return 1;
        }
        DWORD_PTR result = 0;
        // With "command" the parent gets the notification directly, with the control's id and
        // handle, and the button itself is not involved. Either way the message is sent, so status
        // 0 means the handler has returned; one still running after 5 seconds, for instance
        // because it shows a modal dialog, gives 1.
        if (argc >= 6 && std::wcscmp(argv[5], L"command") == 0) {
            WPARAM wp = MAKEWPARAM(GetDlgCtrlID(ctl), BN_CLICKED);
            return SendMessageTimeoutW(GetParent(ctl), WM_COMMAND, wp, reinterpret_cast<LPARAM>(ctl),
                                       SMTO_ABORTIFHUNG, 5000, &result)
                       ? 0
                       : 1;
        }
        return SendMessageTimeoutW(ctl, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000, &result) ? 0 : 1;
    }
    if (cmd == L"wait-control" && argc >= 5) {
        DWORD timeout = Timeout(argc, argv, 5, 5000);
        DWORD start = GetTickCount();
        for (;;) {
            HWND top = FindTop(argv[2], argv[3]);
            if (top && FindChild(top, nullptr, argv[4])) return 0;
            if (GetTickCount() - start >= timeout) return 1;
            Sleep(50);
        }
    }
    if (cmd == L"check-state" && argc >= 5) {
        HWND top = Need(argv[2], argv[3]);
        HWND ctl = top ? FindChild(top, nullptr, argv[4]) : nullptr;
        if (!ctl) return 1;
        DWORD_PTR state = 0;
        if (!SendMessageTimeoutW(ctl, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 3000, &state)) return 1;
        // The third state of a three-state box also prints 0.
        Out(state == BST_CHECKED ? L"1" : L"0");
        return 0;
    }
    if (cmd == L"dump" && argc >= 4) {
        HWND top = Need(argv[2], argv[3]);
        if (!top) return 1;
        // EnumChildWindows leaves out the window it starts from, so that one is listed first by a
        // direct call.
        DumpProc(top, 0);
        EnumChildWindows(top, DumpProc, 0);
        return 0;
    }
    if ((cmd == L"post-message" || cmd == L"send-message") && argc >= 7) {
        HWND h = Need(argv[2], argv[3]);
        if (!h) return 1;
        // Base 0 lets all three numbers be decimal or 0x hex, so WM_CLOSE can be given as 16 or
        // 0x10. LPARAM is parsed as signed, so -1 works.
        UINT msg = wcstoul(argv[4], nullptr, 0);
        WPARAM wp = static_cast<WPARAM>(wcstoull(argv[5], nullptr, 0));
        LPARAM lp = static_cast<LPARAM>(wcstoll(argv[6], nullptr, 0));
        // Posting succeeds as soon as the message is queued. Sending waits up to 5 seconds for the
        // answer and prints it as a signed decimal.
        if (cmd == L"post-message") return PostMessageW(h, msg, wp, lp) ? 0 : 1;
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutW(h, msg, wp, lp, SMTO_ABORTIFHUNG, 5000, &result)) return 1;
        Out(std::to_wstring(static_cast<long long>(result)));
        return 0;
    }
    if (cmd == L"close" && argc >= 4) {
        HWND h = Need(argv[2], argv[3]);
        return h && PostMessageW(h, WM_CLOSE, 0, 0) ? 0 : 1;
    }
    if (cmd == L"idle") {
        // Keeps the Wine session (server and desktop) alive between cases.
        for (;;) Sleep(60000);
    }
    if (cmd == L"clipboard-get") {
        if (!OpenClipboardRetry()) return 1;
        // Stays empty when the clipboard holds no Unicode text; that prints nothing and still
        // gives status 0.
        std::wstring text;
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            if (auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
                // Copied while locked, because the memory belongs to the clipboard and may not be
                // used after CloseClipboard.
                text = p;
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
        Out(text);
        return 0;
    }
    if (cmd == L"clipboard-reader") return CmdClipboardReader();
    if (cmd == L"clipboard-set" && argc >= 3) {
        std::wstring text;
        // Read before the clipboard is opened, so an unreadable file leaves the old contents in
        // place.
        if (!ReadArgText(argv[2], text)) return 2;
        if (!OpenClipboardRetry()) return 1;
        EmptyClipboard();
        // SetClipboardData needs movable global memory, and CF_UNICODETEXT needs the terminator:
        // "ab" takes (2 + 1) * 2 = 6 bytes.
        HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
        bool ok = false;
        if (mem) {
            auto* p = static_cast<wchar_t*>(GlobalLock(mem));
            std::wmemcpy(p, text.c_str(), text.size() + 1);
            GlobalUnlock(mem);
            ok = SetClipboardData(CF_UNICODETEXT, mem) != nullptr;
            // On success the system owns the block and it must not be freed here; only after a
            // failure is it still ours.
            if (!ok) GlobalFree(mem);
        }
        CloseClipboard();
        return ok ? 0 : 1;
    }
    return Usage();
}
