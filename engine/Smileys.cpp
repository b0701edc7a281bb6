/*
 * Fills the global smiley table and finds the smiley that ends a run of typed keys. Loading
 * empties the table, then takes either smileys.txt or the built-in list, never a mix of the two.
 * Detection changes no state: it scans the table in order and hands back an edit for the caller to
 * apply. Loading must come first, as an empty table matches nothing.
 */
#include "engine/Smileys.h"

#include <algorithm>

#include "engine/Global.h"
#include "engine/TextFile.h"
#include "engine/TextHelpers.h"
#include "base/Utf8.h"
#include "platform/platform.h"

namespace {

struct BuiltInSmiley {
    const char16_t* symbol;
    std::uint8_t eraseCount;
};
constexpr BuiltInSmiley kBuiltInSmileys[] = {
    {u":s", 3}, {u":p", 3}, {u":S", 1}, {u":P", 1}, {u":O", 2},
    {u":o", 2}, {u":D", 3}, {u":lol:", 5}, {u"^o)", 2},
};

std::vector<SmileyFileProblem> LoadSymbolFile(const std::u16string& name) {
    std::vector<SmileyFileProblem> problems;
    const std::vector<std::u16string> lines = ReadTextLines(name);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::u16string& line = lines[n];
        const std::size_t comma = line.find(u',');
        if (comma == std::u16string::npos) continue;
        const std::u16string_view symbol = TrimText(std::u16string_view(line).substr(0, comma));
        const std::u16string_view number = TrimText(std::u16string_view(line).substr(comma + 1));
        if (symbol.empty() || number.empty()) continue;
        // Records the line under its 1-based number. Lines without a comma still advance n, so the
        // number agrees with the file as read.
        const auto skip = [&](const std::string& reason) {
            problems.push_back({static_cast<std::int32_t>(n + 1), line, reason});
        };
        std::int32_t count = 0;
        if (!TryStrToInt(number, count)) {
            skip("\"" + Utf16ToUtf8(number) + "\" is not a valid integer value");
            continue;
        }
        // A count beyond 0..255 would erase an arbitrary amount of the user's text.
        if (count < 0 || count > 255) {
            skip("\"" + Utf16ToUtf8(number) + "\" is not a valid erase count (0 to 255)");
            continue;
        }
        // The limit also keeps the cast to one byte below exact: a length of 256 would wrap to 0.
        if (symbol.size() > 255) continue;  // longer than any history could hold: never recognized
        AddSmiley(std::u16string(symbol), static_cast<std::uint8_t>(count));
        if (symbol.size() > MaxSmileyLength) MaxSmileyLength = static_cast<std::uint8_t>(symbol.size());
    }
    return problems;
}

}  // namespace

void AddSmiley(const std::u16string& symbol, std::uint8_t eraseCount) { SmileyTable.push_back({symbol, eraseCount}); }

std::vector<SmileyFileProblem> LoadSmileyTable() {
    SmileyTable.clear();
    // The file loader only ever raises this value, so without the reset a reload would keep the
    // longest length of the old table.
    MaxSmileyLength = 0;
    if (platform::FileExists(u"smileys.txt")) return LoadSymbolFile(u"smileys.txt");
    LoadBuiltInSmileys();
    return {};
}

void LoadBuiltInSmileys() {
    SmileyTable.clear();
    for (const auto& s : kBuiltInSmileys) AddSmiley(s.symbol, s.eraseCount);
    // The length of ":lol:", the longest built-in symbol; it must follow any change to that list.
    MaxSmileyLength = 5;
}

// Compares each symbol with the tail of the history, case included, so ":s" and ":S" are separate
// entries. Of two entries with the same symbol, the earlier wins.
std::optional<TextEdit> DetectSmiley(std::u16string_view history, std::int32_t ownTextLength) noexcept {
    if (history.empty()) return std::nullopt;
    for (const SmileyRule& entry : SmileyTable) {
        // The tests run in this order because back() needs a non-empty string and the subtraction
        // below needs a history at least as long as the symbol.
        const std::u16string& symbol = entry.Symbol;
        // The last key first: it rules out nearly every smiley at once.
        if (symbol.empty() || history.size() < symbol.size() || symbol.back() != history.back()) continue;
        // For ":lol:" with a count of 5 and an own text of 3 units, the edit erases 3. A negative
        // own length gives 0.
        if (history.compare(history.size() - symbol.size(), symbol.size(), symbol) != 0) continue;
        // Only what the word's own keys left in the application is erased:
        // never a character of the text before it.
        return TextEdit{std::max(0, std::min(entry.EraseCount, ownTextLength)), symbol};
    }
    return std::nullopt;
}
