/*
 * Compiles a tab-separated word list into one binary lexicon file, and loads such a file for
 * lookup without unpacking it. The file holds the packed words in sorted order, three bytes of
 * data per word, and a sorted table of skeleton keys, each with a list of word ids. CompileLexicon
 * and Load must agree on the order and width of every section. Load checks the whole image before
 * it keeps it, and the accessors then read straight from those bytes without checks of their own.
 * Views and posting lists they return point into the loaded bytes and end with the next Clear or
 * Load.
 */
#include "engine/Lexicon.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>

#include "engine/SmartSpelling.h"
#include "base/Utf8.h"

namespace smart {

namespace {

// The first seven bytes name the kind of file and the eighth its version, so Load can tell a
// foreign file from one of another version.
constexpr char kMagic[8] = {'K', 'V', 'L', 'E', 'X', 0x1A, 0x00, static_cast<char>(kFormatVersion)};

void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Copies the bytes instead of casting the pointer, because sections of arbitrary byte length come
// before the tables of numbers and leave them unaligned. The file is little-endian on every
// platform; the other branch builds the value from the highest byte down.
std::uint32_t GetU32(const char* p) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    } else {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(p[i]);
        return v;
    }
}

// A letter without a case of its own still leaves a trace as kOther; blanks and carriage returns
// add no bit.
std::uint8_t SourceBits(std::string_view letters) {
    std::uint8_t bits = 0;
    for (const char c : letters) {
        switch (c) {
            case 't': bits |= kTesseract; break;
            case 'h': bits |= kHunspellStem; break;
            case 'a': bits |= kHunspellForm; break;
            case 'c': bits |= kCommon; break;
            case 'f': bits |= kInterface; break;
            case ' ': case '\r': break;
            default: bits |= kOther;
        }
    }
    return bits;
}

// The order of the words under one skeleton: what the decoder weighs most
// first, so that it can stop early on long lists.
int FilingRank(std::uint8_t frequency, std::uint8_t sources) {
    // The 512 outweighs everything else together: a word without kCommon reaches at most 255 + 16
    // = 271, so every common word comes before it.
    return frequency + ((sources & kCommon) ? 512 : 0) + ((sources & (kHunspellStem | kHunspellForm)) ? 16 : 0);
}

// One character that is no digit makes the whole count 0, as does an empty field. Capping at 2^40
// on each step keeps the next multiplication by ten far from overflow, however long the number is.
std::uint64_t ParseCount(std::string_view text) {
    std::uint64_t n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return 0;
        n = std::min<std::uint64_t>(n * 10 + static_cast<std::uint64_t>(c - '0'), UINT64_C(1) << 40);
    }
    return n;
}

}  // namespace

std::uint32_t Fnv1a(std::string_view bytes) {
    std::uint32_t h = 2166136261u;
    for (const char c : bytes) {
        // The cast matters where char is signed: a byte above 0x7F would otherwise be
        // sign-extended and change the upper bits of the hash.
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    return h;
}

// Leaves out the first 16 bytes, which hold the magic, the size and the checksum itself. The
// length test is needed because substr throws when the start lies past the end.
std::uint32_t LexiconChecksum(std::string_view file) { return file.size() < 16 ? 0 : Fnv1a(file.substr(16)); }

// A logarithmic scale with eight steps per doubling: count 0 gives 0, 1 gives 8 and 1000 gives 80.
// The limit is applied before the cast, since larger values do not fit a byte.
std::uint8_t FrequencyByte(std::uint64_t count) {
    const double v = std::round(8.0 * std::log2(static_cast<double>(count) + 1.0));
    return static_cast<std::uint8_t>(std::min(255.0, v));
}

// Reads lines of word, count, source letters and written count, separated by tabs; the fields
// after the word may be absent. The lines are merged by word, the words filed under their
// skeletons, and the sections then written in the order Load expects. On failure it returns false
// with error set and leaves file untouched.
bool CompileLexicon(std::string_view wordList, std::string& file, CompileReport& report, std::string& error) {
    report = CompileReport{};
    struct Entry {
        std::uint64_t count = 0, written = 0;
        std::uint8_t sources = 0;
    };
    // The map's byte order becomes the order of the words in the file, which Load insists on and
    // the binary search in Find depends on.
    std::map<std::string, Entry> words;  // compact form -> merged entry
    std::string packed;
    std::size_t start = 0;
    while (start < wordList.size()) {
        std::size_t end = wordList.find('\n', start);
        // A last line without a newline runs to the end of the text; start then lies past the end
        // and stops the loop.
        if (end == std::string_view::npos) end = wordList.size();
        std::string_view line = wordList.substr(start, end - start);
        start = end + 1;
        ++report.lines;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        const std::size_t tab1 = line.find('\t');
        const std::string_view word = line.substr(0, tab1);
        std::string_view count, sources, written;
        if (tab1 != std::string_view::npos) {
            const std::size_t tab2 = line.find('\t', tab1 + 1);
            count = line.substr(tab1 + 1, tab2 == std::string_view::npos ? std::string_view::npos : tab2 - tab1 - 1);
            if (tab2 != std::string_view::npos) {
                sources = line.substr(tab2 + 1);
                const std::size_t tab3 = sources.find('\t');
                if (tab3 != std::string_view::npos) {
                    written = sources.substr(tab3 + 1);
                    sources = sources.substr(0, tab3);
                }
            }
        }
        const std::u16string text = Utf8ToUtf16(word);
        // A word that is empty, cannot be packed or is too long is counted as skipped, and the
        // first ten such line numbers are kept.
        if (text.empty() || !PackSinhala(text, packed) || packed.size() > kMaxWordBytes) {
            ++report.skipped;
            if (report.skippedLines.size() < 10) report.skippedLines.push_back(report.lines);
            continue;
        }
        Entry& e = words[packed];
        // Repeated words keep the larger count, not the sum: 5 and 9 give 9. Their source bits are
        // united.
        e.count = std::max(e.count, ParseCount(count));
        e.written = std::max(e.written, ParseCount(written));
        e.sources |= SourceBits(sources);
    }
    if (words.empty()) {
        error = "the word list has no Sinhala word";
        return false;
    }
    if (words.size() > 0xFFFFFFu) {
        error = "the word list has too many words";
        return false;
    }

    std::vector<std::string> texts;
    std::vector<std::uint8_t> frequency, sources, written;
    for (const auto& [text, e] : words) {
        texts.push_back(text);
        frequency.push_back(FrequencyByte(e.count));
        sources.push_back(e.sources);
        written.push_back(FrequencyByte(e.written));
    }
    std::map<std::string, std::vector<std::uint32_t>> keys;
    // A word's id is its position in sorted order. Ids are visited upwards, so every list starts
    // out in rising order.
    for (std::uint32_t id = 0; id < texts.size(); ++id)
        for (const std::string& key : SinhalaSkeletons(texts[id], kMaxSkeletons)) keys[key].push_back(id);
    std::size_t postingCount = 0;
    for (auto& [key, ids] : keys) {
        // Being stable, the sort keeps words of equal rank in id order, so the same word list
        // yields the same file.
        std::stable_sort(ids.begin(), ids.end(), [&](std::uint32_t a, std::uint32_t b) {
            return FilingRank(frequency[a], sources[a]) > FilingRank(frequency[b], sources[b]);
        });
        postingCount += ids.size();
    }

    std::string wordText, keyText;
    for (const auto& t : texts) wordText += t;
    for (const auto& [key, ids] : keys) keyText += key;

    // The magic and the eight numbers after it take 40 bytes. Load looks for the first section at
    // kHeaderSize, so a field added here has to be matched there.
    file.assign(kMagic, sizeof kMagic);
    PutU32(file, 0);  // size, checksum: filled in below
    PutU32(file, 0);
    PutU32(file, static_cast<std::uint32_t>(texts.size()));
    PutU32(file, static_cast<std::uint32_t>(wordText.size()));
    PutU32(file, static_cast<std::uint32_t>(keys.size()));
    PutU32(file, static_cast<std::uint32_t>(keyText.size()));
    PutU32(file, static_cast<std::uint32_t>(postingCount));
    PutU32(file, 0);
    std::uint32_t at = 0;
    for (const auto& t : texts) {
        PutU32(file, at);
        at += static_cast<std::uint32_t>(t.size());
    }
    // One closing offset more than there are words lets the last word be measured like the others:
    // lengths 3 and 5 are written as 0, 3, 8. The key and posting offsets below work the same way.
    PutU32(file, at);
    file.append(frequency.begin(), frequency.end());
    file.append(sources.begin(), sources.end());
    file.append(written.begin(), written.end());
    file += wordText;
    at = 0;
    for (const auto& [key, ids] : keys) {
        PutU32(file, at);
        at += static_cast<std::uint32_t>(key.size());
    }
    PutU32(file, at);
    // Posting offsets count ids, not bytes; readers multiply them by four.
    at = 0;
    for (const auto& [key, ids] : keys) {
        PutU32(file, at);
        at += static_cast<std::uint32_t>(ids.size());
    }
    PutU32(file, at);
    file += keyText;
    for (const auto& [key, ids] : keys)
        for (const std::uint32_t id : ids) PutU32(file, id);

    const std::uint32_t size = static_cast<std::uint32_t>(file.size());
    // Both fields can be filled in last because they lie within the 16 bytes that the checksum
    // leaves out.
    for (int i = 0; i < 4; ++i) file[8 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    const std::uint32_t sum = LexiconChecksum(file);
    for (int i = 0; i < 4; ++i) file[12 + i] = static_cast<char>((sum >> (8 * i)) & 0xFF);

    report.words = texts.size();
    report.keys = keys.size();
    report.postings = postingCount;
    return true;
}

std::uint32_t Lexicon::U32(std::size_t at) const { return GetU32(bytes_.data() + at); }

// Does no range check: i must be below the number of ids in the list. The list owns no memory and
// reads from the loaded lexicon.
std::uint32_t Lexicon::Postings::operator[](std::uint32_t i) const { return GetU32(at + 4 * static_cast<std::size_t>(i)); }

// With both counts at zero, Find and Lookup report no match without reading any bytes.
void Lexicon::Clear() {
    bytes_.clear();
    bytes_.shrink_to_fit();
    wordCount_ = keyCount_ = 0;
}

// Clears the old content first, so a failed load leaves the lexicon empty rather than as it was.
// Members are set only after the last check has passed, which is what allows Word, Key and Lookup
// to index without tests.
bool Lexicon::Load(std::string bytes, std::string& error) {
    Clear();
    const auto fail = [&](const std::string& why) {
        error = "the lexicon file " + why;
        return false;
    };
    if (bytes.empty()) return fail("is empty");
    if (bytes.size() < kHeaderSize) return fail("is truncated (" + std::to_string(bytes.size()) + " bytes)");
    if (std::memcmp(bytes.data(), kMagic, 7) != 0) return fail("is not a kelvane lexicon");
    if (static_cast<std::uint8_t>(bytes[7]) != kFormatVersion)
        return fail("has format version " + std::to_string(static_cast<std::uint8_t>(bytes[7])) + ", this program reads " +
                    std::to_string(kFormatVersion));
    const char* h = bytes.data();
    const std::uint64_t size = GetU32(h + 8);
    // The size is compared before the checksum, so that a file cut short is reported as truncated
    // and not merely as damaged.
    if (size > bytes.size())
        return fail("is truncated (" + std::to_string(bytes.size()) + " of " + std::to_string(size) + " bytes)");
    if (size < bytes.size()) return fail("has " + std::to_string(bytes.size() - size) + " bytes too many");
    if (GetU32(h + 12) != LexiconChecksum(bytes)) return fail("is damaged (checksum mismatch)");

    const std::uint64_t words = GetU32(h + 16), wordText = GetU32(h + 20), keys = GetU32(h + 24),
                        keyText = GetU32(h + 28), postings = GetU32(h + 32);
    if (words == 0) return fail("holds no word");
    // The sums are done in 64 bits, because counts read from the file are 32-bit and could wrap
    // when multiplied. For one word of 3 bytes and one key of 2 letters with 1 posting, the
    // sections after the header take 8 + 3 + 3 + 8 + 8 + 2 + 4 = 36 bytes.
    const std::uint64_t wordOffsets = kHeaderSize, freq = wordOffsets + 4 * (words + 1), sources = freq + words,
                        written = sources + words, wordTextAt = written + words, keyOffsets = wordTextAt + wordText,
                        postingOffsets = keyOffsets + 4 * (keys + 1), keyTextAt = postingOffsets + 4 * (keys + 1),
                        postingsAt = keyTextAt + keyText, end = postingsAt + 4 * postings;
    // Once the end matches the real size, every section start is known to lie inside the buffer,
    // and the loops below may read the offset tables.
    if (end != size) return fail("is damaged (its sections do not add up to its size)");

    // Words: offsets rising to the end of the text, each word non-empty,
    // short, of Sinhala units only, in strictly rising order.
    std::string_view previous;
    for (std::uint64_t i = 0; i < words; ++i) {
        const std::uint64_t a = GetU32(h + wordOffsets + 4 * i), b = GetU32(h + wordOffsets + 4 * (i + 1));
        // Each word starts where the one before it ended, so a first offset of 0 and rising ends
        // rule out gaps and overlaps.
        if ((i == 0 && a != 0) || b <= a || b > wordText || b - a > kMaxWordBytes)
            return fail("is damaged (word " + std::to_string(i) + " has a bad place)");
        const std::string_view w(h + wordTextAt + a, b - a);
        for (const char c : w)
            if (static_cast<std::uint8_t>(c) > kZwnjByte)
                return fail("is damaged (word " + std::to_string(i) + " holds a unit outside the Sinhala block)");
        if (i > 0 && !(previous < w)) return fail("is damaged (the words are not in order)");
        previous = w;
    }
    if (GetU32(h + wordOffsets + 4 * words) != wordText) return fail("is damaged (the word texts do not end where they should)");

    // Keys: offsets rising, letters a-z, strictly rising; postings in range.
    std::string_view previousKey;
    for (std::uint64_t k = 0; k < keys; ++k) {
        const std::uint64_t a = GetU32(h + keyOffsets + 4 * k), b = GetU32(h + keyOffsets + 4 * (k + 1));
        const std::uint64_t p = GetU32(h + postingOffsets + 4 * k), q = GetU32(h + postingOffsets + 4 * (k + 1));
        // Unlike a word, a key may be empty, though the strict order allows that only for the
        // first one. Each key must have at least one posting.
        if ((k == 0 && (a != 0 || p != 0)) || b < a || b > keyText || q <= p || q > postings)
            return fail("is damaged (key " + std::to_string(k) + " has a bad place)");
        const std::string_view key(h + keyTextAt + a, b - a);
        for (const char c : key)
            if (c < 'a' || c > 'z') return fail("is damaged (key " + std::to_string(k) + " holds a bad letter)");
        if (k > 0 && !(previousKey < key)) return fail("is damaged (the keys are not in order)");
        previousKey = key;
    }
    // This also covers a file without keys: the single offset in each table is 0, so both totals
    // must be 0 too.
    if (GetU32(h + keyOffsets + 4 * keys) != keyText || GetU32(h + postingOffsets + 4 * keys) != postings)
        return fail("is damaged (the keys do not end where they should)");
    // Ids taken from a posting list go to Word, which does not test them, so each has to be below
    // the word count.
    for (std::uint64_t i = 0; i < postings; ++i)
        if (GetU32(h + postingsAt + 4 * i) >= words) return fail("is damaged (a key names a word that is not there)");

    // The pointer h and the views made from it belong to the old string and are not used after the
    // move.
    bytes_ = std::move(bytes);
    wordCount_ = static_cast<std::uint32_t>(words);
    keyCount_ = static_cast<std::uint32_t>(keys);
    wordOffsetsAt_ = wordOffsets;
    freqAt_ = freq;
    sourcesAt_ = sources;
    writtenAt_ = written;
    wordTextAt_ = wordTextAt;
    keyOffsetsAt_ = keyOffsets;
    postingOffsetsAt_ = postingOffsets;
    keyTextAt_ = keyTextAt;
    postingsAt_ = postingsAt;
    return true;
}

// The id must be below the word count; the offset after the last word exists, so id + 1 is
// readable for that word too.
std::string_view Lexicon::Word(std::uint32_t id) const {
    const std::uint32_t a = U32(wordOffsetsAt_ + 4 * static_cast<std::size_t>(id));
    const std::uint32_t b = U32(wordOffsetsAt_ + 4 * (static_cast<std::size_t>(id) + 1));
    return std::string_view(bytes_.data() + wordTextAt_ + a, b - a);
}

std::string_view Lexicon::Key(std::uint32_t k) const {
    const std::uint32_t a = U32(keyOffsetsAt_ + 4 * static_cast<std::size_t>(k));
    const std::uint32_t b = U32(keyOffsetsAt_ + 4 * (static_cast<std::size_t>(k) + 1));
    return std::string_view(bytes_.data() + keyTextAt_ + a, b - a);
}

namespace {

// The index of `wanted` in a sorted table of `count` strings read by `at`,
// or -1.
template <typename At>
std::int64_t SortedIndex(std::uint32_t count, std::string_view wanted, At at) {
    // Searches the half-open range from lo to hi, so a count of 0 ends at once with -1. The signed
    // 64-bit result leaves room for -1 beside every 32-bit index.
    std::uint32_t lo = 0, hi = count;
    while (lo < hi) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        const std::string_view s = at(mid);
        if (s < wanted) lo = mid + 1;
        else if (wanted < s) hi = mid;
        else return mid;
    }
    return -1;
}

}  // namespace

// Expects the packed form that CompileLexicon stores, not UTF-8, and returns the word's id or -1.
std::int64_t Lexicon::Find(std::string_view packed) const {
    return SortedIndex(wordCount_, packed, [this](std::uint32_t i) { return Word(i); });
}

// An unknown skeleton gives an empty list. For posting offsets 2 and 5 the result starts 8 bytes
// into the posting section and holds 3 ids, in the order they were filed, highest rank first.
Lexicon::Postings Lexicon::Lookup(std::string_view skeleton) const {
    const std::int64_t k = SortedIndex(keyCount_, skeleton, [this](std::uint32_t i) { return Key(i); });
    if (k < 0) return {};
    const std::size_t key = static_cast<std::size_t>(k);
    const std::uint32_t p = U32(postingOffsetsAt_ + 4 * key);
    const std::uint32_t q = U32(postingOffsetsAt_ + 4 * (key + 1));
    return Postings{bytes_.data() + postingsAt_ + 4 * static_cast<std::size_t>(p), q - p};
}

}  // namespace smart
