#include "input/HookReports.h"

namespace {

class DroppedReports final : public HookReports {
public:
    void LanguageChanged(bool) override {}
    void HelperVisibilityChanged(bool) override {}
    void SuggestionsText(const std::u16string&) override {}
    void KeyCodeCaptured(std::int32_t) override {}
};

// The stand-in before any registration: it holds no data.
DroppedReports gDropped;
// The registered implementation. The hook procedure reports from under a
// call the system makes with nothing but the event: it is reached by name.
HookReports* gReports = nullptr;

}  // namespace

void SetHookReports(HookReports* reports) { gReports = reports; }

HookReports& CurrentHookReports() { return gReports != nullptr ? *gReports : gDropped; }
