#include "engine/TextFile.h"

#include "platform/platform.h"

std::vector<std::u16string> SplitTextLines(const std::string& bytes) {
    std::vector<std::u16string> lines;
    std::string line;
    bool open = false;  // a line has begun and not yet ended
    for (char c : bytes) {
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
