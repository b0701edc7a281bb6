/*
 * Turns Sinhala words and romanized letters into comparable forms, and prices how well typed
 * letters spell a word. Words are held packed, one byte per character. For lookup, LatinSkeleton
 * reduces typed letters to their consonants, and SinhalaSkeletons gives the keys of the same kind
 * under which a word can be found. For scoring, AlignmentCost runs a dynamic program over the
 * word's letters and the typed ones, with prices that MakeSpellingTable works out beforehand from
 * a set of weights. Both halves draw on the spelling lists behind SpellingsOf, so a change to a
 * list can move the keys as well as the costs.
 */
#include "engine/SmartSpelling.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

namespace smart {

// Stores a character of the Sinhala block as its offset from U+0D80, so ක (U+0D9A) becomes 0x1A,
// and gives the two joiners bytes of their own. On the first other character it returns false and
// leaves the part packed so far in `packed`, so callers must not use the output then. Empty text
// succeeds with an empty result.
bool PackSinhala(std::u16string_view text, std::string& packed) {
    packed.clear();
    for (const char16_t c : text) {
        if (c >= 0x0D80 && c <= 0x0DFF) packed += static_cast<char>(c - 0x0D80);
        else if (c == 0x200D) packed += static_cast<char>(kZwjByte);
        else if (c == 0x200C) packed += static_cast<char>(kZwnjByte);
        else return false;
    }
    return true;
}

// The reverse of PackSinhala, with no check of its input: a byte from 0x80 up that is not kZwjByte
// comes out as the zero-width non-joiner.
std::u16string UnpackSinhala(std::string_view packed) {
    std::u16string text;
    text.reserve(packed.size());
    for (const char b : packed) {
        const auto u = static_cast<std::uint8_t>(b);
        if (u < 0x80) text += static_cast<char16_t>(0x0D80 + u);
        else text += u == kZwjByte ? u'\u200D' : u'\u200C';
    }
    return text;
}

namespace {

// Offsets of the letters in the Sinhala block.
enum : std::uint8_t {
    // The ranges take in a few unassigned codes, such as 0x32 among the consonants; the spelling
    // tables hold an empty row for those.
    kAnusvara = 0x02, kVisarga = 0x03,
    kVowelFirst = 0x05, kVowelLast = 0x16,
    kConsonantFirst = 0x1A, kConsonantLast = 0x46,
    kVirama = 0x4A,
    kSignFirst = 0x4F, kSignLast = 0x5F, kSignExtraFirst = 0x72, kSignExtraLast = 0x73,
    kYa = 0x3A, kHa = 0x44,
};

bool IsConsonant(std::uint8_t b) { return b >= kConsonantFirst && b <= kConsonantLast; }
bool IsVowel(std::uint8_t b) { return b >= kVowelFirst && b <= kVowelLast; }
// The signs lie in two separate stretches of the block. The virama (0x4A) is in neither, so code
// that asks for a sign must test for the virama itself.
bool IsSign(std::uint8_t b) {
    return (b >= kSignFirst && b <= kSignLast) || (b >= kSignExtraFirst && b <= kSignExtraLast);
}

// Declared ahead because the skeleton code comes before the spelling tables it depends on.
struct Spellings;
const Spellings* SpellingsOf(std::uint8_t b);

// A consonant's skeletons, the commonest first: the skeletons of its
// spellings that cost at most this much (before fitted weights).
constexpr float kFindableCost = 0.6f;
// `forms` holds distinct keys in the order of the consonant's spelling list, and `count` says how
// many are filled. A count of 0 means the byte is no assigned consonant.
struct ConsonantSkeleton {
    std::array<std::string, 4> forms;
    std::size_t count = 0;
};
const ConsonantSkeleton& SkeletonOf(std::uint8_t b);

// The letters after which a typed h counts as part of the consonant (kh, th, sh) and leaves no
// mark in the skeleton.
bool IsAspirationBase(char c) {
    return c == 'k' || c == 'g' || c == 'c' || c == 'j' || c == 't' || c == 'd' || c == 'p' || c == 'b' || c == 's';
}

// Adds letters but skips one equal to the last already there. Vowels are not in a skeleton, so
// consonants with a vowel between them merge too: `mama` gives m, as මම does. Both skeleton
// functions must build their keys through this, or typed letters and words would stop meeting.
void AppendCollapsed(std::string& out, std::string_view piece) {
    for (const char c : piece)
        if (out.empty() || out.back() != c) out += c;
}

}  // namespace

// Keeps the consonants, folded to one form: `gedara` gives gdr and `yanawa` gives ynv. Case is
// ignored, and digits and punctuation add nothing.
std::string LatinSkeleton(std::u16string_view latin) {
    std::string out;
    char previous = 0;
    for (const char16_t unit : latin) {
        // A character outside ASCII is skipped and clears `previous`, so an h after it counts as a
        // consonant of its own.
        if (unit >= 0x80) { previous = 0; continue; }
        char c = static_cast<char>(unit);
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        // Remembers the letter as typed, vowels included, and not its folded form. That is why the
        // h of `kaha` stays (it follows an a) while the h of `kha` is dropped.
        const char typed = c;
        const char* piece = nullptr;
        char one[2] = {0, 0};
        switch (c) {
            case 'a': case 'e': case 'i': case 'o': case 'u': break;
            case 'h': if (!IsAspirationBase(previous)) piece = "h"; break;
            case 'w': piece = "v"; break;
            case 'q': piece = "k"; break;
            case 'x': piece = "ks"; break;
            case 'z': piece = "s"; break;
            default:
                if (c >= 'a' && c <= 'z') { one[0] = c; piece = one; }
        }
        if (piece) AppendCollapsed(out, piece);
        previous = typed;
    }
    return out;
}

// Gives up to maxCount different keys for one packed word, the one from the commonest spellings
// first. At least one key comes back, even for a maxCount of 0, since the limit is tested after a
// key is added. අදහස් yields dhs, which `adahas` reduces to, and then ds, which `adhas` reduces
// to.
std::vector<std::string> SinhalaSkeletons(std::string_view packed, std::size_t maxCount) {
    // The choices at each place, then every combination, commonest first.
    std::vector<std::array<const char*, 4>> choices;
    // Takes the skeleton by reference because the pointers lead into its strings. These belong to
    // the static table in SkeletonOf, so they outlive this call. Unfilled places stay null, which
    // the loop below reads as the end of the choices, whereas an empty string is a real choice:
    // the letter leaves no mark.
    const auto formsOf = [](const ConsonantSkeleton& s) {
        std::array<const char*, 4> forms{};
        for (std::size_t k = 0; k < s.count; ++k) forms[k] = s.forms[k].c_str();
        return forms;
    };
    bool afterVowelSound = false;  // the previous letter ends in a vowel
    for (std::size_t i = 0; i < packed.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(packed[i]);
        const auto next = i + 1 < packed.size() ? static_cast<std::uint8_t>(packed[i + 1]) : 0xFF;
        if (IsConsonant(b)) {
            const ConsonantSkeleton& s = SkeletonOf(b);
            // The last letter chosen so far by the commonest spellings.
            char before = 0;
            // Walks back over places whose first choice is empty until it finds one with a letter,
            // and takes that choice's last letter.
            for (std::size_t k = choices.size(); k-- > 0 && before == 0;)
                if (choices[k][0] && choices[k][0][0]) before = choices[k][0][std::char_traits<char>::length(choices[k][0]) - 1];
            // ය after a vowel sound may go untyped, so it gets an empty second choice. After a
            // virama it has a sound of its own and goes through the general case.
            if (b == kYa && afterVowelSound) choices.push_back({"y", ""});
            // හ right after a bare ද, ක, ... typed as one aspirate (adhas for අදහස්).
            else if (b == kHa && i > 0 && IsConsonant(static_cast<std::uint8_t>(packed[i - 1])) && IsAspirationBase(before))
                choices.push_back({"h", ""});
            else if (s.count > 0) choices.push_back(formsOf(s));
            else choices.push_back({""});
            // A consonant without a virama carries a vowel, written or inherent, so it ends in a
            // vowel sound. A virama and the joiners match no branch here and leave the flag as the
            // consonant set it.
            afterVowelSound = next != kVirama;
        } else if (b == kAnusvara) {
            // The nasal is typed n or m, so a word containing it is filed under both.
            choices.push_back({"n", "m"});
            afterVowelSound = false;
        } else if (b == kVisarga) {
            choices.push_back({"h", ""});
            afterVowelSound = false;
        } else if (b == 0x58 || b == 0x72 || b == 0x0D || b == 0x0E) {  // ෘ ෲ ඍ ඎ: ru
            // These vowels are typed with an r, which LatinSkeleton keeps as a consonant, so the
            // word's key needs it too.
            choices.push_back({"r"});
            afterVowelSound = true;
        } else if (IsVowel(b) || IsSign(b)) {
            afterVowelSound = true;
        }
    }
    std::vector<std::string> out;
    std::vector<std::size_t> pick(choices.size(), 0);
    // Odometer over the choices, the first choice varying slowest from the
    // end, so that the all-first combination comes first.
    for (;;) {
        std::string s;
        for (std::size_t k = 0; k < choices.size(); ++k) AppendCollapsed(s, choices[k][pick[k]]);
        // Different choices can collapse to the same key. A repeat is dropped without counting
        // towards maxCount, so the caller's limit is spent on distinct keys.
        if (std::find(out.begin(), out.end(), s) == out.end()) {
            out.push_back(std::move(s));
            if (out.size() >= maxCount) break;
        }
        bool done = true;
        // Moves the last place that still has another choice and resets the places after it. When
        // no place can move, all are back at their first choice and the search is over. With no
        // places at all the single key is the empty string.
        for (std::size_t k = choices.size(); k-- > 0;) {
            if (pick[k] + 1 < choices[k].size() && choices[k][pick[k] + 1] != nullptr) {
                ++pick[k];
                done = false;
                break;
            }
            pick[k] = 0;
        }
        if (done) break;
    }
    return out;
}

namespace {

using Weight = float AlignWeights::*;

// `cost` is fixed, while `extra` names a field of AlignWeights, so one static table serves any set
// of weights. The sum is made in AddAll; the skeletons look at `cost` alone.
struct Spelling {
    const char* latin;
    float cost;
    Weight extra = nullptr;  // a fitted weight added to `cost`
};

// A row shorter than seven ends at the first null `latin`, which the unset items have by default.
// The row of ෑ fills all seven, so a loop over the items must also stop at the end of the array.
struct Spellings {
    std::array<Spelling, 7> items;
};

// The ways each letter of the Sinhala block is typed ({nullptr} ends a list).
const Spellings* SpellingsOf(std::uint8_t b) {
    // Rows are found by position, as offsets from kConsonantFirst, so they must follow the order
    // of the Unicode block with the unassigned rows kept in place. An empty string means the
    // letter may be left untyped; it is not the null that ends a list.
    static const Spellings kConsonants[] = {
        {{{{"k", 0}, {"c", .65f}, {"q", .65f}, {"kh", .8f}}}},                 // ක
        {{{{"kh", 0}, {"k", .3f}}}},                                          // ඛ
        {{{{"g", 0}, {"gh", .8f}}}},                                          // ග
        {{{{"gh", 0}, {"g", .3f}}}},                                          // ඝ
        {{{{"ng", 0}, {"n", .3f}}}},                                          // ඞ
        {{{{"ng", 0}, {"g", .4f}, {"n", 1.f}}}},                              // ඟ
        {{{{"ch", 0}, {"c", .1f}, {"chh", .5f}}}},                            // ච
        {{{{"chh", 0}, {"ch", .2f}, {"c", .3f}}}},                            // ඡ
        {{{{"j", 0}, {"jh", .8f}}}},                                          // ජ
        {{{{"jh", 0}, {"j", .3f}}}},                                          // ඣ
        {{{{"gn", 0}, {"kn", .1f}, {"ny", .3f}, {"n", .6f}}}},                // ඤ
        {{{{"gn", 0}, {"kn", .2f}, {"gy", .4f}, {"ny", .5f}}}},               // ඥ
        {{{{"nj", 0}, {"j", .4f}}}},                                          // ඦ
        {{{{"t", 0, &AlignWeights::retroflex}, {"th", .6f}}}},                // ට
        {{{{"t", .1f}, {"th", .1f}}}},                                        // ඨ
        {{{{"d", 0, &AlignWeights::retroflex}, {"dh", .6f}}}},                // ඩ
        {{{{"d", .1f}, {"dh", .1f}}}},                                        // ඪ
        {{{{"n", 0, &AlignWeights::retroflex}}}},                             // ණ
        {{{{"nd", 0}, {"d", .4f}}}},                                          // ඬ
        {{{{"th", 0}, {"t", .4f}}}},                                          // ත
        {{{{"th", 0}, {"t", .4f}}}},                                          // ථ
        {{{{"d", 0}, {"dh", .15f}}}},                                         // ද
        {{{{"dh", 0}, {"d", .2f}}}},                                          // ධ
        {{{{"n", 0}}}},                                                       // න
        {{{{nullptr, 0}}}},                                                   // (unassigned)
        {{{{"nd", 0}, {"d", .35f}, {"ndh", .1f}}}},                           // ඳ
        {{{{"p", 0}}}},                                                       // ප
        {{{{"ph", 0}, {"p", .3f}, {"f", .3f}}}},                              // ඵ
        {{{{"b", 0}}}},                                                       // බ
        {{{{"bh", 0}, {"b", .3f}}}},                                          // භ
        {{{{"m", 0}}}},                                                       // ම
        {{{{"mb", 0}, {"b", .4f}, {"m", .8f}}}},                              // ඹ
        {{{{"y", 0}, {"", 0, &AlignWeights::dropYa}}}},                          // ය
        {{{{"r", 0}}}},                                                       // ර
        {{{{nullptr, 0}}}},                                                   // (unassigned)
        {{{{"l", 0}}}},                                                       // ල
        {{{{nullptr, 0}}}},                                                   // (unassigned)
        {{{{nullptr, 0}}}},                                                   // (unassigned)
        {{{{"w", 0}, {"v", 0}, {"", 1.3f}}}},                                 // ව
        {{{{"sh", 0}, {"s", .3f}}}},                                          // ශ
        {{{{"sh", 0}, {"s", .3f}}}},                                          // ෂ
        {{{{"s", 0}, {"sh", .6f}}}},                                          // ස
        {{{{"h", 0}, {"", 1.2f}}}},                                           // හ
        {{{{"l", 0, &AlignWeights::retroflex}}}},                             // ළ
        {{{{"f", 0}, {"p", .6f}}}},                                           // ෆ
    };
    // Vowels standing as letters of their own, by offset from kVowelFirst. Their short-for-long
    // price is a different weight from that of the vowel signs below, so the two can be tuned
    // apart.
    static const Spellings kVowels[] = {
        {{{{"a", 0}, {"", 0, &AlignWeights::dropA}}}},                           // අ
        {{{{"aa", 0}, {"a", 0, &AlignWeights::vowelShortForLong}}}},               // ආ
        {{{{"ae", 0}, {"e", .15f}, {"a", .1f}, {"", 1.2f}}}},                 // ඇ
        {{{{"aae", 0}, {"ae", .1f}, {"e", .4f}, {"aa", .5f}, {"a", .6f}}}},   // ඈ
        {{{{"i", 0}, {"e", .8f}}}},                                           // ඉ
        {{{{"ii", 0}, {"ee", .1f}, {"i", 0, &AlignWeights::vowelShortForLong}}}},  // ඊ
        {{{{"u", 0}, {"o", .9f}}}},                                           // උ
        {{{{"uu", 0}, {"oo", .2f}, {"u", 0, &AlignWeights::vowelShortForLong}}}},  // ඌ
        {{{{"ru", 0}, {"ri", .2f}}}},                                         // ඍ
        {{{{"ruu", 0}, {"ru", .3f}}}},                                        // ඎ
        {{{{"lu", 0}}}},                                                      // ඏ
        {{{{"luu", 0}}}},                                                     // ඐ
        {{{{"e", 0}, {"ae", .8f}, {"a", 1.f}}}},                              // එ
        {{{{"ee", 0}, {"e", 0, &AlignWeights::vowelShortForLong}, {"ae", .8f}}}},  // ඒ
        {{{{"ai", 0}, {"ei", .3f}}}},                                         // ඓ
        {{{{"o", 0}, {"u", 1.f}}}},                                           // ඔ
        {{{{"oo", 0}, {"o", 0, &AlignWeights::vowelShortForLong}}}},               // ඕ
        {{{{"au", 0}, {"ow", .3f}}}},                                         // ඖ
    };
    // By offset from kSignFirst. Leaving a sign out is priced by kind: dropASign for ා and ැ,
    // dropSign for the other short signs that may be left out, and dropLongSign for the long ones.
    static const Spellings kSigns[] = {
        {{{{"aa", 0}, {"a", 0, &AlignWeights::shortForLong}, {"", 0, &AlignWeights::dropASign}}}},  // ා
        {{{{"ae", 0}, {"e", .2f}, {"a", .5f}, {"", 0, &AlignWeights::dropASign}}}},                    // ැ
        {{{{"aae", 0}, {"ae", .1f}, {"ee", .3f}, {"e", .4f}, {"aa", .5f}, {"a", .6f}, {"", 0, &AlignWeights::dropLongSign}}}},  // ෑ
        {{{{"i", 0}, {"e", .8f}, {"", 0, &AlignWeights::dropSign}}}},                                  // ි
        {{{{"ii", 0}, {"ee", .1f}, {"i", 0, &AlignWeights::shortForLong}, {"", 0, &AlignWeights::dropLongSign}}}},  // ී
        {{{{"u", 0}, {"o", .9f}, {"", 0, &AlignWeights::dropSign}}}},                                  // ු
        {{{{nullptr, 0}}}},                                                                            // (unassigned)
        {{{{"uu", 0}, {"oo", .2f}, {"u", 0, &AlignWeights::shortForLong}, {"", 0, &AlignWeights::dropLongSign}}}},  // ූ
        {{{{nullptr, 0}}}},                                                                            // (unassigned)
        {{{{"ru", 0}, {"ri", .2f}, {"r", .5f}}}},                                                      // ෘ
        {{{{"e", 0}, {"ae", .8f}, {"a", 1.f}, {"", 0, &AlignWeights::dropSign}}}},                     // ෙ
        {{{{"ee", 0}, {"e", 0, &AlignWeights::shortForLong}, {"ae", .8f}, {"", 0, &AlignWeights::dropLongSign}}}},  // ේ
        {{{{"ai", 0}, {"ei", .3f}, {"ay", .5f}}}},                                                     // ෛ
        {{{{"o", 0}, {"", 0, &AlignWeights::dropSign}}}},                                              // ො
        {{{{"oo", 0}, {"o", 0, &AlignWeights::shortForLong}, {"", 0, &AlignWeights::dropLongSign}}}},  // ෝ
        {{{{"au", 0}, {"ow", .3f}}}},                                                                  // ෞ
        {{{{"lu", 0}}}},                                                                               // ෟ
    };
    // ෲ lies far outside the range of kSigns, so it has a row of its own that SpellingsOf picks by
    // code.
    static const Spellings kRuu{{{{"ruu", 0}, {"ru", .3f}}}};                                         // ෲ
    static const Spellings kAnusvaraSp{{{{"n", 0}, {"m", .4f}, {"ng", .3f}, {"", 1.5f}}}};
    static const Spellings kVisargaSp{{{{"h", 0}, {"", .5f}}}};
    if (IsConsonant(b)) {
        const Spellings& s = kConsonants[b - kConsonantFirst];
        // An unassigned code gives null, the same answer as for a byte that is no letter, so
        // callers have one case to handle.
        return s.items[0].latin ? &s : nullptr;
    }
    if (IsVowel(b)) return &kVowels[b - kVowelFirst];
    if (b >= kSignFirst && b <= kSignLast) {
        const Spellings& s = kSigns[b - kSignFirst];
        return s.items[0].latin ? &s : nullptr;
    }
    if (b == 0x72) return &kRuu;
    if (b == kAnusvara) return &kAnusvaraSp;
    if (b == kVisarga) return &kVisargaSp;
    return nullptr;
}

// Each consonant's skeletons come from its spellings, so that a spelling the
// alignment accepts cheaply also finds the word.
const ConsonantSkeleton& SkeletonOf(std::uint8_t b) {
    // Built once, on first use, and kept for the life of the program, so the references handed out
    // stay valid.
    static const auto kTable = [] {
        std::array<ConsonantSkeleton, 256> table{};
        for (int c = kConsonantFirst; c <= kConsonantLast; ++c) {
            const Spellings* s = SpellingsOf(static_cast<std::uint8_t>(c));
            if (!s) continue;
            ConsonantSkeleton& out = table[static_cast<std::size_t>(c)];
            for (const Spelling& sp : s->items) {
                if (!sp.latin) break;
                // Passes over dear spellings, empty ones and any beyond four keys. It goes on
                // instead of stopping because a row need not be in order of cost: ඳ lists .35
                // before .1.
                if (sp.cost > kFindableCost || sp.latin[0] == 0 || out.count == out.forms.size()) continue;
                const std::string_view latin = sp.latin;
                // Runs the spelling through the same function as typed letters, so both sides fold
                // alike. For ව, w and v give the one key v; for ඛ, kh and k give k.
                const std::string key = LatinSkeleton(std::u16string(latin.begin(), latin.end()));
                if (std::find(out.forms.begin(), out.forms.begin() + static_cast<std::ptrdiff_t>(out.count), key) ==
                    out.forms.begin() + static_cast<std::ptrdiff_t>(out.count))
                    out.forms[out.count++] = key;
            }
        }
        return table;
    }();
    return kTable[b];
}

// These bound the arrays AlignmentCost keeps on the stack. Longer input is cut there, not refused.
// Eight ways leave room for a full row of seven spellings and one added by MakeSpellingTable.
constexpr std::size_t kMaxLetters = 40;
constexpr std::size_t kMaxTokens = 48;
constexpr std::size_t kMaxSpellings = 8;

// One letter of the word (a consonant's vowel is a letter of its own here)
// and the ways to type it. Plain data: filled as the word is read.
struct Token {
    // `latin` points at a string literal, so copies of a Way need no ownership. AlignmentCost
    // compares three letters at most, so a longer spelling would need changes there too.
    struct Way {
        const char* latin;
        std::uint8_t size;
        float cost;
    };
    Way ways[kMaxSpellings];
    std::uint8_t count;
    // Needs `count` set to 0 before the first call. A way beyond kMaxSpellings is dropped without
    // notice.
    void Add(const char* latin, float cost) {
        if (count >= kMaxSpellings) return;
        std::uint8_t size = 0;
        while (latin[size] != 0) ++size;
        ways[count++] = {latin, size, cost};
    }
};

// `last`: the letter ends the word, where a long vowel typed short has a
// weight of its own.
void AddAll(Token& t, const Spellings* s, const AlignWeights& w, bool last = false) {
    // A letter with no known spelling can still be crossed, at the price of a dropped consonant.
    // With no way at all, a word holding it could not be reached by any letters.
    if (!s) {
        t.Add("", w.dropConsonant);
        return;
    }
    for (const Spelling& sp : s->items) {
        if (!sp.latin) break;
        Weight extra = sp.extra;
        // At the end of a word two weights are exchanged: a long sign typed short costs
        // finalShortForLong, and a final ා or ැ left out costs as much as a dropped long sign.
        if (last && extra == &AlignWeights::shortForLong) extra = &AlignWeights::finalShortForLong;
        if (last && extra == &AlignWeights::dropASign) extra = &AlignWeights::dropLongSign;
        t.Add(sp.latin, sp.cost + (extra ? w.*extra : 0.f));
    }
}

}  // namespace

// The tokens of every letter, for one set of weights.
struct SpellingTable {
    // The three arrays are indexed by packed byte. AlignmentCost holds pointers into them while it
    // runs, so the table must live through the call.
    Token plain[256];     // a letter inside the word
    Token last[256];      // ... at its end
    Token geminate[256];  // a consonant doubled after it (ත of ත්ත)
    // The vowel a consonant carries when nothing is written after it, inside a word and at its
    // end, and the virama, alone and before a joiner.
    Token inherent, inherentLast, virama, viramaJoin;
    float insert[128];    // a typed letter the word has no place for
};

// Adds up all prices for one set of weights, so that aligning a word needs no sums over the
// spelling lists. The weights are baked in: after they change, a new table is needed.
std::shared_ptr<const SpellingTable> MakeSpellingTable(const AlignWeights& w) {
    auto table = std::make_shared<SpellingTable>();
    for (int b = 0; b < 256; ++b) {
        const auto u = static_cast<std::uint8_t>(b);
        Token& plain = table->plain[b];
        Token& last = table->last[b];
        Token& geminate = table->geminate[b];
        plain.count = last.count = geminate.count = 0;
        AddAll(plain, SpellingsOf(u), w);
        AddAll(last, SpellingsOf(u), w, true);
        if (IsConsonant(u)) {
            AddAll(geminate, SpellingsOf(u), w);
            // The first of a doubled consonant is often typed once.
            geminate.Add("", w.geminate);
            // Any consonant may be missed, at a price. Where its own list already has an empty
            // spelling, as for ය, ව and හ, both ways are kept and the alignment takes the cheaper.
            plain.Add("", w.dropConsonant);
            last.Add("", w.dropConsonant);
        }
    }
    // The inherent vowel is free as a and costs something when left out or typed as aa, e, u or o.
    // The end of a word has its own prices for leaving it out and for another vowel.
    for (const bool last : {false, true}) {
        Token& a = last ? table->inherentLast : table->inherent;
        const float other = last ? w.finalOtherInherent : w.otherInherent;
        a.count = 0;
        a.Add("a", 0);
        a.Add("", last ? w.dropInherentFinal : w.dropInherent);
        a.Add("aa", w.inherentLong);
        a.Add("e", other);
        a.Add("u", other);
        a.Add("o", other);
    }
    // A virama means no vowel, so typing nothing is free, but a stray a, u or i is accepted for a
    // price.
    Token& v = table->virama;
    v.count = 0;
    v.Add("", 0);
    v.Add("a", w.viramaA);
    v.Add("u", w.viramaVowel);
    v.Add("i", w.viramaVowel);
    // Before a joiner the two consonants are written as one cluster, so no vowel is offered
    // between them.
    table->viramaJoin.count = 0;
    table->viramaJoin.Add("", 0);
    for (int c = 0; c < 128; ++c)
        table->insert[c] = (c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u') ? w.insertVowel
                           : c == 'h'                                                 ? w.insertH
                                                                                      : w.insertOther;
    return table;
}

std::size_t SpellingTableBytes() { return sizeof(SpellingTable); }

// Builds a whole table for a single comparison, which suits a one-off call. To score many words,
// make the table once and use the overload below.
float AlignmentCost(std::string_view latin, std::string_view packed, const AlignWeights& w, float budget) {
    return AlignmentCost(latin, packed, *MakeSpellingTable(w), budget);
}

// The least total price of typing `latin` for the packed word. `gedara` for ගෙදර costs 0, and
// `gdra` at most dropSign plus dropInherent. Spellings are matched in lower case, so the letters
// must come that way. A result within the budget is exact; one above it, possibly infinity, says
// no more than that the word does not fit.
float AlignmentCost(std::string_view latin, std::string_view packed, const SpellingTable& table, float budget) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    if (latin.size() > kMaxLetters) latin = latin.substr(0, kMaxLetters);

    // The word as tokens, each with the ways to type it.
    const Token* tokens[kMaxTokens];
    std::size_t m = 0;
    // One pass can add two tokens, a consonant and its inherent vowel, so room for both is
    // required before it starts. The rest of a longer word is ignored.
    for (std::size_t i = 0; i < packed.size() && m + 2 <= kMaxTokens; ++i) {
        const auto b = static_cast<std::uint8_t>(packed[i]);
        const auto next = i + 1 < packed.size() ? static_cast<std::uint8_t>(packed[i + 1]) : 0xFF;
        if (b == kZwjByte || b == kZwnjByte) continue;
        if (IsConsonant(b)) {
            const auto after = i + 2 < packed.size() ? static_cast<std::uint8_t>(packed[i + 2]) : 0xFF;
            // The first ත of ත්ත takes the doubled form, which may be typed as nothing. So `tha`
            // fits ත්ත at the price of `geminate`: the first ත and its virama are empty, then th
            // and a are free.
            tokens[m++] = next == kVirama && after == b ? &table.geminate[b] : &table.plain[b];
            // The inherent vowel gets a token of its own unless a virama or a vowel sign follows.
            // It also comes before ං: සං is read as s, a, n.
            if (next != kVirama && !IsSign(next)) tokens[m++] = i + 1 == packed.size() ? &table.inherentLast : &table.inherent;
        } else if (b == kVirama) {
            tokens[m++] = next == kZwjByte ? &table.viramaJoin : &table.virama;
        } else {
            tokens[m++] = i + 1 == packed.size() ? &table.last[b] : &table.plain[b];
        }
    }

    // cost[i][j]: the first i letters typed for the first j tokens.
    const std::size_t n = latin.size();
    float cost[kMaxLetters + 1][kMaxTokens + 1];
    float rowLeast[kMaxLetters + 1];  // the least cost written into each row so far
    for (std::size_t i = 0; i <= n; ++i) {
        // Clears just the part of the stack array in use, since the rest is not read.
        std::fill_n(cost[i], m + 1, kInf);
        rowLeast[i] = kInf;
    }
    cost[0][0] = 0;
    rowLeast[0] = 0;
    for (std::size_t i = 0; i <= n; ++i) {
        const float ins = i < n ? table.insert[static_cast<std::uint8_t>(latin[i]) & 0x7F] : kInf;
        // An empty spelling moves to the next token within the same row, so j must rise for that
        // cell to be complete when it is reached. Other moves lead to later rows.
        for (std::size_t j = 0; j <= m; ++j) {
            const float here = cost[i][j];
            // Holds only while all weights are zero or more; a negative one would make this cut
            // and the one below lose valid results.
            if (here > budget) continue;  // no cost is negative: nothing from here comes under the budget
            if (i < n) {  // a typed letter the word has no place for
                float& to = cost[i + 1][j];
                to = std::min(to, here + ins);
                rowLeast[i + 1] = std::min(rowLeast[i + 1], to);
            }
            if (j < m) {
                const Token& t = *tokens[j];
                for (std::uint8_t k = 0; k < t.count; ++k) {
                    const Token::Way& way = t.ways[k];
                    // Also keeps the comparison below from reading past the end of the typed
                    // letters.
                    if (way.size > n - i) continue;
                    if (way.size > 0 && (way.latin[0] != latin[i] ||
                                         (way.size > 1 && (way.latin[1] != latin[i + 1] ||
                                                           (way.size > 2 && way.latin[2] != latin[i + 2])))))
                        continue;
                    float& to = cost[i + way.size][j + 1];
                    to = std::min(to, here + way.cost);
                    rowLeast[i + way.size] = std::min(rowLeast[i + way.size], to);
                }
            }
        }
        // Every path to the end passes through one of the next three rows
        // (no spelling is longer than three letters), which hold all that
        // the rows up to this one sent them: when all of that is over the
        // budget, so is the result.
        if (i < n) {
            float least = kInf;
            for (std::size_t r = i + 1; r <= std::min(n, i + 3); ++r) least = std::min(least, rowLeast[r]);
            // Stands for "over the budget" and is not the word's real cost, so it must not be used
            // to rank words.
            if (least > budget) return least;
        }
    }
    // With no letters typed this is the price of leaving out the whole word, and for an empty word
    // that of inserting each letter.
    return cost[n][m];
}

}  // namespace smart
