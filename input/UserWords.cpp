/*
 * Keeps a bounded list of picked words with the letters typed for them, and turns it into the
 * bytes of the user's word file and back. The list stays in order of last use, oldest first, and
 * the file's lines keep that order, so no time of use is written: Parse gets it back from the
 * lines' positions. Parse and Add both end in Bound, which holds the limits. An added word reaches
 * the file only when Save is called.
 */
#include "input/UserWords.h"

#include <algorithm>
#include <unordered_map>

#include "base/Utf8.h"
#include "input/UserFiles.h"
#include "platform/platform.h"

namespace smart {

namespace {

bool IsSinhalaLetter(char16_t c) { return c >= 0x0D85 && c <= 0x0DC6; }
bool IsWordUnit(char16_t c) { return (c >= 0x0D80 && c <= 0x0DFF) || c == 0x200C || c == 0x200D; }
bool IsLatinLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// A count of decimal digits only, 1 or more; large ones are capped.
bool ParseCount(std::string_view text, std::uint32_t& count) {
    if (text.empty()) return false;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        // Capping at each digit keeps `value` at 1000000 or less, so the next multiplication
        // cannot overflow however many digits follow.
        value = std::min<std::uint64_t>(value * 10 + static_cast<unsigned>(c - '0'), kMaxUserWordCount);
    }
    if (value == 0) return false;
    count = static_cast<std::uint32_t>(value);
    return true;
}

// The letters typed for a word as stored: lower case a-z, or "" when they
// are no such letters or too many.
std::string StoredLetters(std::u16string_view typed) {
    std::string out;
    if (typed.size() > kMaxUserWordLetters) return out;
    for (char16_t c : typed) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c < u'a' || c > u'z') return {};
        out += static_cast<char>(c);
    }
    return out;
}

bool IsStoredLetters(std::string_view text) {
    return !text.empty() && text.size() <= kMaxUserWordLetters &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// Must count what Serialize writes for a line, or Bound would misjudge the file's size. Two
// Sinhala letters (three bytes each) with count 12 and letters "ama" take 6 + 1 + 2 + 1 + 3 + 1 =
// 14 bytes.
std::size_t LineBytes(const std::u16string& word, const std::string& letters, std::uint32_t count) {
    return Utf16ToUtf8(word).size() + 1 + std::to_string(count).size() + (letters.empty() ? 0 : 1 + letters.size()) + 1;
}

}  // namespace

bool IsStorableWord(std::u16string_view word) {
    if (word.empty() || word.size() > kMaxUserWordUnits) return false;
    // An English word kept in Latin letters, as typed.
    if (IsLatinLetter(word.front())) return std::all_of(word.begin(), word.end(), IsLatinLetter);
    return IsSinhalaLetter(word.front()) && std::all_of(word.begin(), word.end(), IsWordUnit);
}

void UserWords::Parse(std::string_view bytes) {
    Clear();
    std::unordered_map<std::u16string, Entry> seen;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
        // Left in place, the CR of a CRLF file would end up in the count or the letters and get
        // the line refused.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) continue;
        std::string_view countText = line.substr(tab + 1), letters;
        if (const std::size_t second = countText.find('\t'); second != std::string_view::npos) {
            letters = countText.substr(second + 1);
            countText = countText.substr(0, second);
            // Add lowers the case of letters, but here upper case skips the whole line, as does a
            // second tab with nothing after it or a third tab.
            if (!IsStoredLetters(letters)) continue;
        }
        std::uint32_t count = 0;
        if (!ParseCount(countText, count)) continue;
        const std::u16string word = Utf8ToUtf16(line.substr(0, tab));  // bad UTF-8 gives U+FFFD: refused
        if (!IsStorableWord(word)) continue;

        // Neither part can hold a tab, so different pairs never share a key. A new entry starts at
        // count 0: lines of 3 and 4 for one pair give 7.
        Entry& e = seen[word + u'\t' + Utf8ToUtf16(letters)];
        e.word = word;
        e.letters = std::string(letters);
        e.count = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{e.count} + count, kMaxUserWordCount));
        e.used = ++clock_;  // the last line of a word counts as its last use
    }
    entries_.reserve(seen.size());
    for (auto& [word, e] : seen) entries_.push_back(std::move(e));
    // The map yields its entries in no set order; `used` differs for each of them, so sorting by
    // it restores the order of last use.
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
    Bound();
}

std::string UserWords::Serialize() const {
    std::string out;
    for (const Entry& e : entries_) {
        out += Utf16ToUtf8(e.word);
        out += '\t';
        out += std::to_string(e.count);
        if (!e.letters.empty()) {
            out += '\t';
            out += e.letters;
        }
        out += '\n';
    }
    return out;
}

bool UserWords::Add(std::u16string_view word, std::u16string_view typed) {
    if (!IsStorableWord(word)) return false;
    std::string letters = StoredLetters(typed);
    std::uint32_t count = 1;
    auto found = std::find_if(entries_.begin(), entries_.end(),
                              [&](const Entry& e) { return e.word == word && e.letters == letters; });
    if (found != entries_.end()) {
        // Read before the erase, which makes `found` invalid. Erasing and appending again keeps
        // the list in order without a sort.
        count = std::min(found->count + 1, kMaxUserWordCount);
        entries_.erase(found);
    }
    entries_.push_back(Entry{std::u16string(word), std::move(letters), count, ++clock_});
    Bound();
    return true;
}

std::uint32_t UserWords::Count(std::u16string_view word, std::u16string_view typed) const {
    const std::string letters = StoredLetters(typed);
    // Lines without known letters hold an empty string too; without this check, letters that
    // cannot be stored would match them.
    if (letters.empty()) return 0;
    for (const Entry& e : entries_)
        if (e.word == word && e.letters == letters) return e.count;
    return 0;
}

std::vector<UserChoice> UserWords::Choices() const {
    std::vector<UserChoice> out;
    out.reserve(entries_.size());
    for (const Entry& e : entries_) out.push_back({e.word, e.letters, e.count});
    return out;
}

void UserWords::Clear() {
    entries_.clear();
    // The clock can start again because no entry is left with an older value to compare with.
    clock_ = 0;
}

std::vector<std::pair<std::u16string, std::uint32_t>> UserWords::Entries() const {
    // Each word once, its lines' counts added up, its latest use kept.
    struct Word {
        std::u16string word;
        std::uint64_t count = 0;
        std::uint64_t used = 0;
    };
    std::vector<Word> words;
    std::unordered_map<std::u16string, std::size_t> at;
    for (const Entry& e : entries_) {
        // For a new word the map takes the index its record is about to get; for a known one
        // emplace changes nothing and `it` leads to the earlier record.
        const auto [it, added] = at.emplace(e.word, words.size());
        if (added) words.push_back(Word{e.word, 0, 0});
        Word& w = words[it->second];
        w.count += e.count;
        w.used = std::max(w.used, e.used);
    }
    std::sort(words.begin(), words.end(),
              [](const Word& a, const Word& b) { return a.count != b.count ? a.count > b.count : a.used > b.used; });
    std::vector<std::pair<std::u16string, std::uint32_t>> out;
    out.reserve(words.size());
    for (Word& w : words)
        out.emplace_back(std::move(w.word), static_cast<std::uint32_t>(std::min<std::uint64_t>(w.count, kMaxUserWordCount)));
    return out;
}

void UserWords::Bound() {
    std::size_t bytes = 0;
    for (const Entry& e : entries_) bytes += LineBytes(e.word, e.letters, e.count);
    if (entries_.size() <= kMaxUserWords && bytes <= kMaxUserWordsBytes) return;

    // Drop the least used; of those, the ones used longest ago.
    std::vector<std::size_t> order(entries_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Stable, so equal counts stay oldest first as in the list. Counts 3, 1, 2, 1 give the order
    // 1, 3, 2, 0: the older of the two words used once goes first.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return entries_[a].count < entries_[b].count; });
    std::vector<bool> dropped(entries_.size(), false);
    std::size_t left = entries_.size();
    for (std::size_t i : order) {
        if (left <= kMaxUserWords && bytes <= kMaxUserWordsBytes) break;
        dropped[i] = true;
        bytes -= LineBytes(entries_[i].word, entries_[i].letters, entries_[i].count);
        --left;
    }
    std::vector<Entry> kept;
    kept.reserve(left);
    // Walks the list itself, not `order`, so that the entries kept stay in order of last use.
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (!dropped[i]) kept.push_back(std::move(entries_[i]));
    entries_ = std::move(kept);
}

void UserWords::Load() {
    // Emptied before the file is touched, so a missing file or a read that throws leaves no
    // earlier words behind.
    Clear();
    if (!platform::FileExists(UserFilePath(kUserWordsFile))) return;
    // A file grown past the bound (edited by hand) is read up to a little
    // beyond it; a line cut there is dropped, and Bound trims the rest.
    constexpr std::size_t kReadLimit = 2 * kMaxUserWordsBytes;
    std::string bytes = platform::ReadFileBytes(UserFilePath(kUserWordsFile), kReadLimit);
    // A full read may have stopped inside a line or even a character, so what follows the last LF
    // is cut off; with no LF at all, nothing is kept. A file of exactly this size is treated the
    // same way.
    if (bytes.size() == kReadLimit) {
        const std::size_t lastEnd = bytes.rfind('\n');
        bytes.resize(lastEnd == std::string::npos ? 0 : lastEnd + 1);
    }
    Parse(bytes);
}

void UserWords::Save() const { platform::WriteFileBytes(UserFilePath(kUserWordsFile), Serialize()); }

}  // namespace smart
