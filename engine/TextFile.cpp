#include "engine/TextFile.h"

#include <string_view>

#include "platform/platform.h"

std::vector<std::u16string> SplitTextLines(const std::string& bytes) {
    std::vector<std::u16string> lines;
    std::string line;
    bool open = false;  // a line has begun and not yet ended
    // A UTF-8 byte-order mark (editors add one) is no part of the first line.
    const std::size_t start = bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    for (char c : std::string_view(bytes).substr(start)) {
        if (c == '\x1A') break;  // Ctrl+Z ends the file
        if (c == '\n') {
            lines.push_back(platform::AnsiToText(line));
            line.clear();
            open = false;
            continue;
        }
        open = true;
        if (c != '\r') line.push_back(c);  // CR LF ends a line; a lone CR is dropped
    }
    if (open) lines.push_back(platform::AnsiToText(line));
    return lines;
}

std::vector<std::u16string> ReadTextLines(const std::u16string& fileName) {
    return SplitTextLines(platform::ReadFileBytes(fileName));
}
