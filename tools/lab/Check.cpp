/*
 * Loads a language file into freshly reset simulator and engine state, then prints what the check
 * of the loaded rules finds. The return value counts the errors; the verbose note is not one of
 * them.
 */
#include "tools/lab/Check.h"

#include "engine/Global.h"
#include "input/TypingState.h"
#include "engine/LanguageCheck.h"
#include "engine/LanguageFile.h"
#include "platform/sim/SimPlatform.h"

namespace lab {

int CheckLanguageFile(const std::u16string& fileName, std::ostream& out, bool verbose) {
    sim::Reset();
    ResetGlobalState();
    try {
        LoadLanguageFile(fileName);
    } catch (const std::exception& e) {
        out << "error: " << e.what() << "\n";
        // A failed load counts as one error and ends the run before the rules are checked.
        return 1;
    }
    const LanguageFileCheck check = CheckLoadedLanguageFile();
    for (const auto& finding : check.findings) out << "error: " << finding.text << "\n";
    if (verbose && !check.rarelyUsedMissing.empty())
        out << "note: rarely used characters no key produces:" << check.rarelyUsedMissing << "\n";
    return static_cast<int>(check.findings.size());
}

}  // namespace lab
