// The program's own windows as the platform seam exposes them to the
// portable core: the tray icon, the key display and the helper bar. Only the
// windows' thread touches them: called on the hook's thread, each asks the
// windows' thread to do it later (in order) and returns at once.
#include <windows.h>

#include <string>
#include <vector>

#include "app/win/Application.h"
#include "app/win/Helper.h"
#include "app/win/HookPosts.h"
#include "app/win/MainForm.h"
#include "app/win/SeamUi.h"
#include "base/Failures.h"
#include "platform/platform.h"

namespace {

struct SeamWindows {
    HWND mainWindow = nullptr;
    HWND helperBar = nullptr;
};
// Global: the seam's functions below are called by the portable core with no
// context of ours. Set and read on the windows' thread only.
SeamWindows g_seamWindows;

std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

}  // namespace

void SetSeamMainWindow(HWND mainWindow) { g_seamWindows.mainWindow = mainWindow; }
void SetSeamHelperBar(HWND helperBar) { g_seamWindows.helperBar = helperBar; }

namespace platform {

void SetTrayIconFile(const std::u16string& name) {
    if (!OnWindowThread()) {
        // The windows load the picture later; a missing one shows the program's icon.
        RunOnWindowThread([name] {
            try {
                SetTrayIconFile(name);
            } catch (...) {
                CountFailure(Failure::WindowJob);  // the program's icon shows instead
            }
        });
        return;
    }
    const std::wstring file = Wide(name);
    try {
        SetTrayImage(g_seamWindows.mainWindow, LoadIconFile(file.c_str(), GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)));
    } catch (...) {
        // The program's own icon stands in: the other language's picture
        // must not stay on show.
        SetTrayImage(g_seamWindows.mainWindow, nullptr);
        throw;
    }
}

void SetKeyDisplayText(const std::u16string& text) {
    RunOnWindowThread([text = Wide(text)] { SetKeyDisplay(g_seamWindows.mainWindow, text); });
}

void SetHelperBarVisible(bool visible) {
    RunOnWindowThread([visible] { SetHelperBarShown(g_seamWindows.helperBar, visible); });
}

void SetHelperBarText(const std::u16string& text) {
    RunOnWindowThread([text = Wide(text)] { SetHelperBarLabel(g_seamWindows.helperBar, text); });
}

void SetHelperBarCandidates(const std::vector<std::u16string>& words) {
    std::vector<std::wstring> wide;
    wide.reserve(words.size());
    for (const std::u16string& word : words) wide.push_back(Wide(word));
    RunOnWindowThread([wide = std::move(wide)] { SetHelperBarList(g_seamWindows.helperBar, wide); });
}

}  // namespace platform
