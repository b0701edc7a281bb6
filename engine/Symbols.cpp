/*
 * Loads the smiley table and replaces a smiley as soon as the typed history ends with one. The
 * loader fills the table from smileys.txt if it exists, otherwise from the built-in list.
 * Detection reads that table together with the shared history and own-text length, sends the erase
 * and paste to the output, and then resets the shared typing state.
 */
#include "engine/Symbols.h"

#include <algorithm>

#include "engine/Errors.h"
#include "engine/Global.h"
#include "engine/TextFile.h"
#include "engine/TobrinUtils.h"
#include "engine/Utf8.h"
#include "input/Output.h"
#include "platform/platform.h"

namespace {

struct BuiltInSymbol {
    const char16_t* symbol;
    std::uint8_t eraseCount;
};
constexpr BuiltInSymbol kBuiltInSymbols[] = {
    {u":s", 3}, {u":p", 3}, {u":S", 1}, {u":P", 1}, {u":O", 2},
    {u":o", 2}, {u":D", 3}, {u":lol:", 5}, {u"^o)", 2},
};

void LoadSymbolFile(const std::u16string& name) {
    for (const std::u16string& line : ReadTextLines(name)) {
        const std::size_t comma = line.find(u',');
        if (comma == std::u16string::npos) continue;
        const std::u16string_view symbol = TrimText(std::u16string_view(line).substr(0, comma));
        const std::u16string_view number = TrimText(std::u16string_view(line).substr(comma + 1));
        // An empty symbol would match the end of every history in DetectSymbol, so it must not
        // reach the table.
        if (symbol.empty() || number.empty()) continue;
        std::int32_t count = 0;
        if (!TryStrToInt(number, count))
            throw EConvertError("''" + Utf16ToUtf8(number) + "'' is not a valid integer value");
        // A count beyond 0..255 would erase an arbitrary amount of the user's text.
        if (count < 0 || count > 255)
            throw EConvertError("''" + Utf16ToUtf8(number) + "'' is not a valid erase count (0 to 255) for the smiley ''" +
                                Utf16ToUtf8(symbol) + "''");
        if (symbol.size() > 255) continue;  // longer than any history could hold: never recognized
        AddSymbol(std::u16string(symbol), static_cast<std::uint8_t>(count));
        // Tracks the longest symbol loaded; the 255 limit above lets it fit in one byte.
        if (symbol.size() > MaxSymbolLength) MaxSymbolLength = static_cast<std::uint8_t>(symbol.size());
    }
}

}  // namespace

void AddSymbol(const std::u16string& symbol, std::uint8_t eraseCount) { SymbolTable.push_back({symbol, eraseCount}); }

void LoadSymbolTable() {
    SymbolTable.clear();
    MaxSymbolLength = 0;
    if (platform::FileExists(u"smileys.txt")) {
        LoadSymbolFile(u"smileys.txt");
        return;
    }
    for (const auto& s : kBuiltInSymbols) AddSymbol(s.symbol, s.eraseCount);
    // The length of ":lol:", the longest built-in symbol.
    MaxSymbolLength = 5;
}

bool DetectSymbol() {
    const std::u16string_view history = SymbolHistory;
    for (const TSymbolRec& entry : SymbolTable) {
        const std::u16string& symbol = entry.Symbol;
        // Guards the subtraction below, which would wrap around for a history shorter than the
        // symbol.
        if (history.size() < symbol.size()) continue;
        if (history.compare(history.size() - symbol.size(), symbol.size(), symbol) != 0) continue;
        // Only what the word's own keys left in the application is erased:
        // never a character of the text before it.
        EraseChars(std::min(entry.EraseCount, OwnTextLength));
        // Must follow the erase, which would otherwise take units of the pasted symbol. `symbol`
        // refers into the table, not the history, so clearing the history next does not touch it.
        PasteText(symbol);
        SymbolHistory.clear();
        OwnTextLength = 0;
        // The history and both lengths describe the keys just replaced, so they restart together;
        // a history left in place would still end with the same smiley at the next call.
        PendingOutputLength = 0;
        return true;
    }
    return false;
}
