#include "app/portable/SmartOptions.h"

#include <string_view>

#include "engine/SmartDecoder.h"
#include "base/Utf8.h"
#include "input/SmartTyping.h"
#include "input/TypingState.h"
#include "input/UserFiles.h"
#include "platform/platform.h"

namespace {

// The result is a view into the caller's bytes, so it must not outlive them. The carriage return
// is dropped at the end only, which is where a CRLF line leaves one after the split at the line
// feed.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

}  // namespace

void LoadSmartOptions() {
    TypingOptions& options = HookSession().options;
    // Both options are reset before the file is touched, so each early return below leaves the
    // defaults and not what an earlier load had set.
    options.smartTyping = false;
    options.eraseOnlyWhatDiffers = false;
    std::string bytes;
    try {
        if (!platform::FileExists(UserFilePath(kOptionsFile))) return;
        bytes = platform::ReadFileBytes(UserFilePath(kOptionsFile), 4096);
    } catch (...) {
        return;
    }
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        // The last line may lack a line feed: substr has then taken all that was left, and the
        // empty view ends the loop.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = Trim(line.substr(0, equals));
        // Only "1" means on: "SmartTyping = 1" is on, while "01", "true" or nothing after the sign
        // is off. When a key comes twice, the later line wins.
        const bool on = Trim(line.substr(equals + 1)) == "1";
        if (key == "SmartTyping") options.smartTyping = on;
        if (key == "EraseOnlyWhatDiffers") options.eraseOnlyWhatDiffers = on;
    }
}

namespace {
std::string OptionsBytes(const TypingOptions& options) {
    return std::string("SmartTyping=") + (options.smartTyping ? "1" : "0") + "\r\nEraseOnlyWhatDiffers=" +
           (options.eraseOnlyWhatDiffers ? "1" : "0") + "\r\n";
}

// The file as the options are now, written where the user's words are
// written (never on the hook's thread).
void SaveSmartOptionsLater() {
    smart::RunFileJob([bytes = OptionsBytes(HookSession().options)] {
        platform::WriteFileBytes(UserFilePath(kOptionsFile), bytes);
    });
}
}  // namespace

void SaveSmartOptions() { platform::WriteFileBytes(UserFilePath(kOptionsFile), OptionsBytes(HookSession().options)); }

void StartSmartTyping(smart::Decoder& decoder) {
    LoadSmartOptions();
    smart::UseDecoder(decoder);
    std::string problem;
    try {
        if (platform::FileExists(smart::kLexiconFileName)) {
            // A lexicon that is read but refused gives its reason through `problem`, without an
            // exception; the message below is the same for all the ways of failing.
            decoder.LoadLexicon(platform::ReadFileBytes(smart::kLexiconFileName), problem);
        } else {
            problem = "the file is missing";
        }
    } catch (const std::exception& error) {
        problem = error.what();
    }
    // The English loans beside it; without them English words are typed as
    // the rules and the word list give them.
    try {
        if (platform::FileExists(smart::kLoansFileName))
            decoder.LoadLoans(platform::ReadFileBytes(smart::kLoansFileName, 4u << 20));
    } catch (const std::exception&) {
    }
    // With the option off a missing word list is passed over in silence, as nothing would use it
    // yet.
    if (!decoder.HasLexicon() && HookSession().options.smartTyping) {
        platform::ShowMessage(u"Smart typing has no word list (" + std::u16string(smart::kLexiconFileName) + u": " + Utf8ToUtf16(problem) +
                                  u"). Words are typed as the rules give them.",
                              u"Info");
    }
    smart::LoadUserWords();
}

namespace options {

void SetSmartTyping(bool checked) {
    HookSession().options.smartTyping = checked;
    smart::Break(HookSession());
    SaveSmartOptionsLater();
}

void SetEraseOnlyWhatDiffers(bool checked) {
    // A syllable sent before keeps nothing to compare with, so its next
    // letter erases it whole as before: nothing to end here.
    HookSession().options.eraseOnlyWhatDiffers = checked;
    SaveSmartOptionsLater();
}

void ForgetLearnedWords() { smart::ForgetUserWords(); }

}  // namespace options
