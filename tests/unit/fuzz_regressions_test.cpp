// Faults the fuzz targets found, replayed on the simulated desktop. The
// inputs that found them are kept in tests/fuzz/corpus/ as well.
#include <string>

#include "input/Settings.h"
#include "engine/LanguageFile.h"
#include "engine/Smileys.h"
#include "input/KeyboardHook.h"
#include "tests/unit/TestSupport.h"

namespace {

using testing_support::FreshDesktop;
using testing_support::Units;

// The worked example, with two standalone rules whose texts are ASCII and
// are therefore pasted by the SendInput engine too.
const std::string kLanguage = testing_support::kWorkedExample + "<end>,<end>\r\n";
constexpr const char* kPastedRules = "q,113\r\nqq,81\r\n";

class FuzzRegression : public FreshDesktop {
protected:
    void SetUp() override {
        FreshDesktop::SetUp();
        std::string text = kLanguage;
        // The standalone section is the second; put the pasted rules there.
        const std::string marker = "aa,3462\r\n";
        text.insert(text.find(marker) + marker.size(), kPastedRules);
        TypeWithRules(text);
    }
};

// A letter whose text never reached the application (no output engine in a
// damaged settings file, or a clipboard that refused the text) left
// the syllable's pending count at the text's length, and the next letter erased that
// many characters of the user's own text.
TEST_F(FuzzRegression, TextThatNeverReachedTheApplicationIsNotErasedLater) {
    const struct {
        const char* name;
        std::uint8_t engine;
        bool clipboardFails;
        char16_t first, second;   // typed letters
        std::u16string shown;     // after the second letter, once output works again
    } cases[] = {
        {"no engine (0)", 0, false, u'k', u'a', Units({u'h', u'i', 0x0D9A})},
        {"no engine (3)", 3, false, u'k', u'a', Units({u'h', u'i', 0x0D9A})},
        {"Clipboard engine, clipboard fails", 2, true, u'k', u'a', Units({u'h', u'i', 0x0D9A})},
        {"SendInput engine pasting ASCII, clipboard fails", 1, true, u'q', u'q', u"hiQ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SetAppText(u"hi");
        HookSession().options.record.OutputEngine = c.engine;
        sim::SetClipboardFails(c.clipboardFails);
        sim::Type(std::u16string(1, c.first));
        EXPECT_TEXT(sim::AppText(), u"hi");

        HookSession().options.record.OutputEngine = 1;
        sim::SetClipboardFails(false);
        sim::Type(std::u16string(1, c.second));
        EXPECT_TEXT(sim::AppText(), c.shown);
        sim::Type(u" ");
    }
}

}  // namespace
