// Reading the 8-bit text files of the current directory line by line.
#pragma once

#include <string>
#include <vector>

// The file's lines converted from the ANSI code page: a line ends at LF or
// CR LF, a CR not followed by LF is dropped, Ctrl+Z ends the file, the last
// line needs no line end, and a leading UTF-8 byte-order mark is skipped.
// Throws EInOutError when the file cannot be opened, EReadError when it
// cannot be read.
std::vector<std::u16string> ReadTextLines(const std::u16string& fileName);
// The same rules applied to bytes already read.
std::vector<std::u16string> SplitTextLines(const std::string& bytes);
