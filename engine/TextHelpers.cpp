/*
 * Cuts, searches, converts and splits UTF-16 text, keeping no state between calls. Slices and the
 * search go through one clamping routine, which bends a start or count outside the text into range
 * instead of failing. Trimming returns a view into the caller's characters, which must outlive it;
 * slices and split pieces are copies.
 */
#include "engine/TextHelpers.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace {

// MidText without copying: the view of the piece it would return.
std::u16string_view MidView(std::u16string_view text, std::int32_t start, std::int32_t count) {
    const std::int64_t len = static_cast<std::int64_t>(text.size());
    std::int64_t s = start;
    std::int64_t c = count;
    // Uses the start before it is clamped, so the limits must follow: with 5 characters, start -2
    // gives 7, later cut to 5, and start 8 gives -3, raised to 0.
    if (c == 0) c = len - s;
    if (s < 0) s = 0;
    if (s > len) s = len;
    if (c < 0) c = 0;
    if (c > len - s) c = len - s;
    return text.substr(static_cast<std::size_t>(s), static_cast<std::size_t>(c));
}

bool IsBlankOrControl(char16_t c) { return c <= 0x20; }

}  // namespace

std::u16string ReverseText(std::u16string_view text) { return std::u16string(text.rbegin(), text.rend()); }

std::u16string MidText(std::u16string_view text, std::int32_t start, std::int32_t count) {
    return std::u16string(MidView(text, start, count));
}

std::u16string RightText(std::u16string_view text, std::int32_t n) {
    // An n above the length makes the start negative, which yields the whole text; n of 0 starts
    // at the end and yields nothing.
    return MidText(text, static_cast<std::int32_t>(text.size()) - n, 0);
}

std::int32_t PosFrom(std::u16string_view text, std::u16string_view sub, std::int32_t start) {
    const std::int64_t last = static_cast<std::int64_t>(text.size()) - static_cast<std::int64_t>(sub.size());
    if (last < start) return -1;
    const auto subLen = static_cast<std::int32_t>(sub.size());
    // An empty sub matches only at the text's end, because a count of 0 compares the whole rest:
    // in "abc" from 0 it is found at 3.
    for (std::int64_t p = start; p <= last; ++p)
        if (MidView(text, static_cast<std::int32_t>(p), subLen) == sub) return static_cast<std::int32_t>(p);
    return -1;
}

bool TryStrToInt(std::u16string_view text, std::int32_t& value) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    std::uint32_t magnitude = 0;
    const auto rest = text.substr(i);
    std::size_t digitsAt = 0;
    bool hex = false;
    if (!rest.empty() && (rest[0] == u'$' || rest[0] == u'x' || rest[0] == u'X')) {
        hex = true;
        digitsAt = 1;
    } else if (rest.size() >= 2 && rest[0] == u'0' && (rest[1] == u'x' || rest[1] == u'X')) {
        hex = true;
        digitsAt = 2;
    }
    const auto digits = rest.substr(digitsAt);
    if (digits.empty()) return false;
    if (hex) {
        // Eight digits fill the 32 bits, so the shift loses none; $FFFFFFFF reads as -1.
        if (digits.size() > 8) return false;
        for (char16_t c : digits) {
            std::uint32_t d;
            if (c >= u'0' && c <= u'9') d = c - u'0';
            else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
            else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
            else return false;
            magnitude = (magnitude << 4) | d;
        }
        value = static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
        return true;
    }
    std::uint64_t v = 0;
    for (char16_t c : digits) {
        if (c < u'0' || c > u'9') return false;
        v = v * 10 + (c - u'0');
        // Checked after each digit, so v cannot overflow however long the text is. The limit
        // itself passes here because -2147483648 is valid.
        if (v > 2147483648ull) return false;
    }
    if (!negative && v > 2147483647ull) return false;
    value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(v)) : static_cast<std::int32_t>(v);
    return true;
}

void SplitText(char16_t delimiter, std::u16string_view text, std::vector<std::u16string>* list) {
    if (list == nullptr) throw std::logic_error("Assertion failed (TextHelpers, line 113)");
    // The text must not view a string held in the list, which is destroyed here before the text is
    // read.
    list->clear();
    std::size_t i = 0;
    // Blanks and control characters separate whatever the delimiter, and empty pieces are dropped:
    // "a,,b c" split at a comma gives a, b and c.
    const auto isSeparator = [delimiter](char16_t c) { return c == delimiter || (c >= 0x01 && c <= 0x20); };
    while (i < text.size()) {
        while (i < text.size() && isSeparator(text[i])) ++i;
        const std::size_t begin = i;
        while (i < text.size() && !isSeparator(text[i])) ++i;
        if (i > begin) list->emplace_back(text.substr(begin, i - begin));
    }
}

std::u16string_view TrimText(std::u16string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && IsBlankOrControl(text[b])) ++b;
    while (e > b && IsBlankOrControl(text[e - 1])) --e;
    return text.substr(b, e - b);
}

// Without a U+0000, find returns the largest size_t, so the minimum is the full length.
std::size_t DeliveredLength(std::u16string_view text) { return std::min(text.find(u'\0'), text.size()); }
