#include "input/HookReports.h"

namespace {

class DroppedReports final : public HookReports {
public:
    void LanguageChanged(bool) override {}
    void HelperVisibilityChanged(bool) override {}
    void SuggestionsText(const std::u16string&) override {}
    void KeyCodeCaptured(std::int32_t) override {}
};

DroppedReports gDropped;
HookReports* gReports = nullptr;

}  // namespace

void SetHookReports(HookReports* reports) { gReports = reports; }

HookReports& CurrentHookReports() { return gReports != nullptr ? *gReports : gDropped; }
