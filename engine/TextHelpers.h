// Small text helpers with 0-based positions, all built on MidText, where a
// count of 0 means "to the end of the text". Lengths count UTF-16 code units.
#pragma once

#include <cstdint>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

std::u16string ReverseText(std::u16string_view text);
std::u16string MidText(std::u16string_view text, std::int32_t start, std::int32_t count);
std::u16string RightText(std::u16string_view text, std::int32_t n);
// Position of the first occurrence of `sub` at or after `start`, or -1.
std::int32_t PosFrom(std::u16string_view text, std::u16string_view sub, std::int32_t start);
// The integer the text holds (decimal, or hex after $, x, X, 0x, 0X), and
// whether it held one at all; `value` is left alone when it did not.
bool TryStrToInt(std::u16string_view text, std::int32_t& value);
// Fills `list` with the pieces of `text`. With the blank as delimiter the
// pieces are the runs of characters above U+0020.
void SplitText(char16_t delimiter, std::u16string_view text, std::vector<std::u16string>* list);

// Leading and trailing characters U+0000..U+0020 removed.
std::u16string_view TrimText(std::u16string_view text);

// How much of `text` reaches the application when it is sent: the clipboard
// ends a text at its first U+0000, both output engines paste a text holding
// one, and a paste typed as key presses stops there too.
std::size_t DeliveredLength(std::u16string_view text);
