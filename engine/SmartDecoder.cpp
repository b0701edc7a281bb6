#include "engine/SmartDecoder.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>
#include <span>

#include "engine/Lexicon.h"
#include "engine/StrictTyping.h"

namespace smart {

namespace {

struct Scored {
    std::string_view packed;  // into the lexicon, the user's words or `Extras`
    float score;
};

// Texts that are neither in the lexicon nor among the user's words.
struct Extras {
    std::string text[4];
};

// The sources that vouch for the rules' result as a word: any but the OCR
// word list alone (which holds misread words such as කොහොමඩ).
constexpr std::uint32_t kVouchingSources = kCommon | kHunspellStem | kHunspellForm;

// Bare consonants inside a word (a consonant with a virama and another
// consonant after it): ක්ල්බ්ල has three, කරන්නේ one.
int BareInside(std::string_view packed) {
    int n = 0;
    for (std::size_t i = 1; i + 1 < packed.size(); ++i)
        if (static_cast<std::uint8_t>(packed[i]) == 0x4A && static_cast<std::uint8_t>(packed[i + 1]) >= 0x1A &&
            static_cast<std::uint8_t>(packed[i + 1]) <= 0x46)
            ++n;
    return n;
}

// ---- following the writer ----

// Words that belong to one way of writing: spoken Sinhala as people chat it
// (-1) or the formal written language (+1). Reviewed by hand; only words
// whose style is plain and that are common are listed.
// A word's style counts in full as evidence of the writer's; its weight in
// the bonus may be less: ඇය is formal, but a formal writer's `eya` is far
// more often එය.
struct StyleWord {
    const char16_t* word;
    float style;
};
constexpr StyleWord kStyleWords[] = {
    {u"එයා", -1}, {u"ඔයා", -1}, {u"මං", -1}, {u"මගෙ", -1}, {u"ඕනෙ", -1}, {u"ඒක", -1}, {u"මේක", -1},
    {u"කරන්නෙ", -1}, {u"යන්නෙ", -1}, {u"එන්නෙ", -1}, {u"හිතන්නෙ", -1}, {u"කියන්නෙ", -1}, {u"නෙ", -1},
    {u"නෑ", -1}, {u"කළා", -1}, {u"ගියා", -1}, {u"ආවා", -1}, {u"කිව්වා", -1}, {u"වෙනවා", -1},
    {u"කරනවා", -1}, {u"තියෙනවා", -1}, {u"යනවා", -1}, {u"එනවා", -1}, {u"එයාලා", -1}, {u"ඔයාලා", -1},
    {u"එයාගේ", -1}, {u"එයාට", -1}, {u"ඔයාගේ", -1}, {u"ඔයාට", -1}, {u"නැහැ", -1}, {u"වුණා", -1}, {u"කරලා", -1},
    {u"මාව", -1},
    {u"එය", 1}, {u"ඔහු", 1}, {u"ඔවුන්", 1}, {u"මෙය", 1}, {u"මගේ", 1}, {u"ඕනෑ", 1}, {u"වේ", 1},
    {u"ඇත", 1}, {u"නැත", 1}, {u"කළේය", 1}, {u"කරයි", 1}, {u"අප", 1}, {u"මා", 1}, {u"හා", 1}, {u"බව", 1},
    {u"විසින්", 1}, {u"පිළිබඳ", 1}, {u"සඳහා", 1}, {u"නොවේ", 1}, {u"පවතී", 1}, {u"සිටී", 1}, {u"යුතුය", 1},
    {u"ඇය", 0.5f}, {u"ඇයගේ", 0.5f}, {u"මෙම", 1}, {u"එම", 1}, {u"ඔබ", 1}, {u"ඔබගේ", 1}, {u"ඔහුගේ", 1}, {u"ඔවුහු", 1},
    {u"අපගේ", 1}, {u"ලදී", 1}, {u"විය", 1}, {u"වූ", 1}, {u"කළේ", 1}, {u"ගියේ", 1}, {u"යුතු", 1}, {u"ය", 1},
    {u"කළ", 1}, {u"කියා", 1}, {u"වී", 1}, {u"වූවා", 1}, {u"වූහ", 1}, {u"දී", 1}, {u"සිය", 1}, {u"ලෙස", 1}, {u"සමඟ", 1},
};


// Words whose use depends on the word before. එක, the article, follows a
// noun (a loan too: මීටින් එක, ෆෝන් එක); ඒක, "that", opens a clause, after
// a verb, a pronoun or a linking word (එයා කිව්වා ඒක හරි).
enum class After { Noun, ClauseStart };
struct AfterWord {
    const char16_t* word;
    After after;
};
constexpr AfterWord kAfterWords[] = {
    {u"එක", After::Noun},
    {u"ඒක", After::ClauseStart},
};
// Words after which a clause starts rather than a noun phrase going on.
constexpr const char16_t* kClauseOpeners[] = {
    u"මම", u"මං", u"ඔයා", u"එයා", u"අපි", u"එයාලා", u"ඔයාලා", u"ඔහු", u"ඇය", u"නම්", u"නිසා", u"කියලා",
    u"ඉතින්", u"හැබැයි", u"ඒත්", u"සහ", u"හා", u"නමුත්", u"තමයි", u"ඉස්සෙල්ලා", u"දැන්",
};
// ... and endings of verbs and particles that close what came before.
constexpr const char16_t* kClauseEndings[] = {u"ා", u"යි", u"නේ", u"ද", u"ත්", u"ු"};

bool EndsWith(std::u16string_view s, std::u16string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// A word ending in the short vowel sign ෙ or ො (compact form).
bool ShortFinalEO(std::string_view packed) {
    if (packed.size() < 2) return false;
    const auto last = static_cast<std::uint8_t>(packed.back());
    return last == 0x59 || last == 0x5C;
}

bool OpensClause(std::u16string_view previous) {
    for (const char16_t* w : kClauseOpeners)
        if (previous == w) return true;
    for (const char16_t* e : kClauseEndings)
        if (EndsWith(previous, e)) return true;
    return false;
}

// How much of the short a inside words the writer leaves out: the a sounds
// inside an earlier word (a consonant's own vowel, ා, ැ between letters),
// and how many of them the letters typed for it lack.
struct VowelEvidence {
    float sounds = 0, dropped = 0;
};
void AddDroppedVowels(std::string_view packed, std::u16string_view latin, VowelEvidence& e) {
    if (packed.size() < 2) return;
    int sounds = 0;
    for (std::size_t i = 0; i + 1 < packed.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(packed[i]);
        const auto next = static_cast<std::uint8_t>(packed[i + 1]);
        const bool consonant = b >= 0x1A && b <= 0x46;
        const bool sign = (next >= 0x4F && next <= 0x5F) || next == 0x4A || next >= 0x80;
        if (consonant && !sign) ++sounds;                 // its own vowel
        if ((b == 0x4F || b == 0x50) && i > 0) ++sounds;  // ා, ැ
    }
    // Runs of a typed inside the word (not its first or last letter).
    int typed = 0;
    for (std::size_t i = 1; i + 1 < latin.size(); ++i)
        if ((latin[i] == u'a' || latin[i] == u'A') && latin[i - 1] != u'a' && latin[i - 1] != u'A') ++typed;
    e.sounds += static_cast<float>(sounds);
    e.dropped += static_cast<float>(std::max(0, sounds - typed));
}

// The letters of a choice as they are kept: lower case a-z, at most
// kMaxChoiceLetters; "" when they are no such letters.
constexpr std::size_t kMaxChoiceLetters = 40;
constexpr std::uint32_t kMaxChoiceCount = 1000000;  // times chosen counted at most
std::string ChoiceLetters(std::u16string_view typed) {
    std::string out;
    if (typed.size() > kMaxChoiceLetters) return out;
    for (char16_t c : typed) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c < u'a' || c > u'z') return {};
        out += static_cast<char>(c);
    }
    return out;
}

bool IsLatinWord(std::u16string_view word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), [](char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    });
}

std::string LowerLetters(std::u16string_view latin) {
    std::string out;
    for (const char16_t c : latin) {
        if (c >= u'A' && c <= u'Z') out += static_cast<char>(c - u'A' + 'a');
        else if (c >= u'a' && c <= u'z') out += static_cast<char>(c);
    }
    return out;
}

// Whether the letters carry what the rules read and ad hoc typing mostly
// leaves out: a doubled vowel (a long vowel) or a capital after the first
// letter (an aspirate or a retroflex). Such letters mean the rules' word.
bool MarksLikeTheRules(std::u16string_view latin) {
    for (std::size_t i = 1; i < latin.size(); ++i) {
        const char16_t c = latin[i];
        if (c >= u'A' && c <= u'Z') return true;
        if ((c == u'a' || c == u'e' || c == u'i' || c == u'o' || c == u'u') && latin[i - 1] == c) return true;
    }
    return false;
}

// The rules' guess for letters typed ad hoc: lower case (a capital at the
// start of a sentence is no aspirate), a lone d is the dental ද, which ad hoc
// typing means far more often than ඩ, ee is ී (the rules' ii), as in
// English spelling, where the rules read ේ, and a final o is ෝ, as names
// and loans are written (nemo, studio).
std::u16string RuleGuess(std::u16string_view latin) {
    std::u16string keys;
    const auto lower = [&](std::size_t i) -> char16_t {
        if (i >= latin.size()) return 0;
        const char16_t c = latin[i];
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    };
    for (std::size_t i = 0; i < latin.size(); ++i) {
        const char16_t c = lower(i);
        if (c == u'e' && lower(i + 1) == u'e') {
            keys += u"ii";
            ++i;
            continue;
        }
        keys += c;
        if (c == u'd' && lower(i + 1) != u'h') keys += u'h';
        if (c == u'o' && i + 1 == latin.size() && i > 0 && lower(i - 1) != u'o') keys += u'o';
    }
    return StrictTyping(keys);
}

// The letters with the short a put back inside runs of three or more
// consonants, which no one types with their vowels (klbla -> kalabala); two
// together are often a real cluster (bl, st, dr) and stay. An aspirate or sh,
// ch, th (a consonant and h), a doubled letter and ng, nd, mb count as one.
std::u16string WithVowelsBack(std::u16string_view latin) {
    const auto lower = [](char16_t c) -> char16_t { return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c; };
    const auto consonant = [](char16_t c) {
        return c >= u'a' && c <= u'z' && c != u'a' && c != u'e' && c != u'i' && c != u'o' && c != u'u';
    };
    // The consonant units: [start, end) in the letters.
    std::vector<std::pair<std::size_t, std::size_t>> units;
    for (std::size_t i = 0; i < latin.size();) {
        const char16_t c = lower(latin[i]);
        std::size_t j = i + 1;
        if (consonant(c) && j < latin.size()) {
            const char16_t n = lower(latin[j]);
            if (n == u'h' || n == c || (c == u'n' && (n == u'g' || n == u'd')) || (c == u'm' && n == u'b')) ++j;
        }
        units.push_back({i, j});
        i = j;
    }
    std::u16string out;
    for (std::size_t u = 0; u < units.size(); ++u) {
        // The run of consonant units this one belongs to.
        const auto isConsonant = [&](std::size_t k) { return consonant(lower(latin[units[k].first])); };
        if (u > 0 && isConsonant(u) && isConsonant(u - 1)) {
            std::size_t first = u - 1, last = u;
            while (first > 0 && isConsonant(first - 1)) --first;
            while (last + 1 < units.size() && isConsonant(last + 1)) ++last;
            if (last - first >= 2) out += u'a';
        }
        out += latin.substr(units[u].first, units[u].second - units[u].first);
    }
    return out;
}

// The skeleton with the h of kh, gh, jh, ph, bh read as හ; "" when the
// letters have none of them.
std::string SkeletonWithH(std::u16string_view latin) {
    const auto lower = [](char16_t c) -> char16_t { return c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c; };
    std::u16string apart;
    bool found = false;
    for (std::size_t i = 0; i < latin.size(); ++i) {
        const char16_t c = lower(latin[i]);
        if (c == u'h' && i > 0) {
            const char16_t p = lower(latin[i - 1]);
            if (p == u'k' || p == u'g' || p == u'j' || p == u'p' || p == u'b') {
                apart += u'\u0080';  // not a letter: the h starts afresh
                found = true;
            }
        }
        apart += latin[i];
    }
    return found ? LatinSkeleton(apart) : std::string();
}

// Particles people write onto the word before them, as typed and in the
// lexicon's compact form (offsets from U+0D80).
struct Particle {
    const char* latin;
    const char* sinhala;
};
constexpr Particle kParticles[] = {
    {"yi", "\x3A\x52"},           // යි
    {"da", "\x2F"},               // ද
    {"d", "\x2F"},                // ද
    {"th", "\x2D\x4A"},           // ත්
    {"ma", "\x38"},               // ම
    {"wa", "\x40"},               // ව
    {"va", "\x40"},               // ව
    {"wath", "\x40\x2D\x4A"},     // වත්
    {"vath", "\x40\x2D\x4A"},     // වත්
    {"ta", "\x27"},               // ට
    {"ge", "\x1C\x5A"},           // ගේ
    {"gen", "\x1C\x59\x31\x4A"},  // ගෙන්
    {"tath", "\x27\x2D\x4A"},     // ටත්
    {"tama", "\x27\x38"},         // ටම
};

// The written copula ය and යි, in the compact form: a lone `ya` or `yi`
// right after a word is the copula (ගියේ ය, හොඳ ය), for every writer.
constexpr std::string_view kCopula = "\x3A";
constexpr std::string_view kCopulaYi = "\x3A\x52";

}  // namespace


// Levels of the writer's dropped vowels, each with its spelling table.
constexpr std::size_t kDropLevels = 5;

struct Decoder::Impl {
    Lexicon lexicon;
    Loans loans;
    RankWeights rank;
    AlignWeights align;
    std::shared_ptr<const SpellingTable> spelling[kDropLevels];
    // What mixing the written texts' count of an everyday word into its
    // count adds to its log count, by the written frequency less the
    // frequency (255 + the difference, in frequency steps):
    // log2(1 + 2^(difference / 8 + writtenShift)).
    float writtenGain[511] = {};
    std::unordered_map<std::string, std::uint32_t> userWords;                // compact form -> times chosen, any letters
    std::unordered_map<std::string, std::vector<std::string>> userByKey;     // skeleton -> compact forms
    // A word chosen for some letters: Sinhala (its compact form) or Latin.
    struct Chosen {
        std::u16string word;
        std::string packed;  // empty for a Latin word
        std::uint32_t count = 0;
    };
    std::unordered_map<std::string, std::vector<Chosen>> chosenFor;  // letters as kept -> the words chosen for them
    // This session: the word before, a tab and the letters -> the word
    // chosen last for those letters right after it; oldest key first.
    static constexpr std::size_t kMaxSessionPicks = 4096;
    std::unordered_map<std::u16string, std::u16string> pickedAfter;
    std::deque<std::u16string> pickedAfterOrder;
    std::unordered_map<std::string, float> styleOf;                          // compact form -> -1 spoken, +1 formal
    std::vector<std::pair<std::string, After>> afterWords;                   // compact form, what it follows

    Impl() {
        std::string packed;
        for (const StyleWord& w : kStyleWords)
            if (PackSinhala(w.word, packed)) styleOf.emplace(packed, w.style);
        for (const AfterWord& w : kAfterWords)
            if (PackSinhala(w.word, packed)) afterWords.emplace_back(packed, w.after);
        MakeTables();
    }

    // The alignment's weights for each level of dropped vowels: level 0 a
    // writer who types every vowel, the middle one no evidence either way.
    void MakeTables() {
        for (int d = -255; d <= 255; ++d)
            writtenGain[255 + d] = std::log2(1.f + std::exp2(static_cast<float>(d) / 8.f + rank.writtenShift));
        for (std::size_t level = 0; level < kDropLevels; ++level) {
            AlignWeights w = align;
            const float shift = rank.writerDrop * (1.f - 2.f * static_cast<float>(level) / (kDropLevels - 1));
            w.dropInherent = std::max(0.05f, w.dropInherent + shift);
            w.dropASign = std::max(0.05f, w.dropASign + shift);
            spelling[level] = MakeSpellingTable(w);
        }
    }

    // What the text so far says about this writer.
    struct Writer {
        std::size_t level = kDropLevels / 2;  // the spelling table to use
        float style = 0;                      // -1 all spoken ... +1 all formal
        std::u16string_view previous;
        bool copulaLetters = false;  // the letters are a lone ya or yi right after a word
    };
    // The written register's past tense of the third person plural ends in
    // -හ after a long vowel (ආහ, වූහ, කීහ), a bare consonant (දුන්හ) or a
    // syllable of its stem (ගියහ, කළහ); a short word ending in හ is mostly
    // a number or a noun (සහ, මහ, පහ, තිහ).
    static bool PluralPastEnding(std::string_view packed) {
        if (packed.size() < 3 || packed.back() != '\x44') return false;
        const auto before = static_cast<std::uint8_t>(packed[packed.size() - 2]);
        if (before == 0x4F || before == 0x53 || before == 0x56 || before == 0x4A) return true;
        return packed.size() >= 4 && before >= 0x1A && before <= 0x46;
    }
    // A formal ending (in the compact form): -මි, -හ and a joined -ේය are
    // the written register's alone (කළෙමි, ගියහ, කළේය); -ති, -කි and -මු
    // only on words outside the everyday list (යති, ගොවියෙකි, කරමු), since
    // chat has යමු, හැකි, කැමති and ස්තුති; for the bonus a formal writer's
    // words earn, any word so ending. -මු counts as evidence of the
    // writer's register but earns no bonus: පළමු ends so too.
    bool FormalEnding(std::string_view packed, bool asEvidence) const {
        const auto ends = [&](std::string_view end) {
            return packed.size() >= end.size() && packed.substr(packed.size() - end.size()) == end;
        };
        if (packed.size() < 3) return false;
        if (ends("\x38\x52") || ends("\x5A\x3A") || PluralPastEnding(packed)) return true;
        if (!ends("\x2D\x52") && !ends("\x1A\x52") && !(asEvidence && ends("\x38\x54"))) return false;
        if (!asEvidence) return true;
        const std::int64_t id = lexicon.Empty() ? -1 : lexicon.Find(packed);
        return id < 0 || (lexicon.Sources(static_cast<std::uint32_t>(id)) & kCommon) == 0;
    }
    Writer Read(const Context& context, std::u16string_view latin) const {
        Writer writer;
        writer.previous = context.previousWord;
        if (!writer.previous.empty() && latin.size() == 2 && (latin[0] == u'y' || latin[0] == u'Y') &&
            (latin[1] == u'a' || latin[1] == u'i'))
            writer.copulaLetters = true;
        if (context.before.empty()) return writer;
        VowelEvidence e;
        float sum = 0, n = 0;  // the style words' styles, and how many
        std::string packed;
        const std::size_t read = std::min<std::size_t>(context.before.size(), rank.writerWords);
        for (const TypedWord& t : context.before.last(read)) {
            if (!PackSinhala(t.word, packed)) continue;
            AddDroppedVowels(packed, t.latin, e);
            // The written register's grammar (the copula, a formal verb
            // ending) is the strongest sign of it.
            const auto it = styleOf.find(packed);
            if (packed == kCopula || packed == kCopulaYi || (it == styleOf.end() && FormalEnding(packed, true))) {
                sum += rank.formalGrammar;
                n += rank.formalGrammar;
            } else if (it != styleOf.end()) {
                sum += it->second > 0 ? 1.f : -1.f;
                n += 1;
            }
        }
        const float k = rank.writerEvidence;
        const float rate = (e.dropped + 0.5f * k) / (e.sounds + k);
        writer.level = std::min<std::size_t>(kDropLevels - 1,
                                             static_cast<std::size_t>(rate * (kDropLevels - 1) + 0.5f));
        writer.style = sum / (n + 1.f);
        return writer;
    }

    // How far the writer's style moves a word of one style: the formal side
    // and the spoken side have their own weights.
    float StyleWeight(const Writer& writer) const {
        return writer.style > 0 ? rank.formalStyle : rank.writerStyle;
    }
    bool IsAfterWord(std::string_view packed) const {
        for (const auto& entry : afterWords)
            if (entry.first == packed) return true;
        return false;
    }

    // What the writer and the word before add to a word's score: at most
    // ContextReach() either way. The word right before outranks the text
    // so far: a word of the after-word table gets no style bonus where
    // there is a word before.
    float ContextBonus(std::string_view packed, const Writer& writer) const {
        float bonus = 0;
        const bool byWordBefore = !writer.previous.empty() && IsAfterWord(packed);
        if (writer.style != 0 && !byWordBefore) {
            // A word of the table, or a verb with a formal ending (යති).
            const auto it = styleOf.find(std::string(packed));
            if (it != styleOf.end()) {
                bonus += StyleWeight(writer) * writer.style * it->second;
            } else if (writer.style > 0 && FormalEnding(packed, false)) {
                bonus += StyleWeight(writer) * writer.style;
            }
        }
        if (byWordBefore) {
            for (const auto& [word, after] : afterWords) {
                if (word != packed) continue;
                const bool clause = OpensClause(writer.previous);
                if ((after == After::ClauseStart) == clause) bonus += rank.afterWord;
            }
        }
        // The written register writes a word's final e and o long (මගේ,
        // කරන්නේ, ළමයෝ): the short ones are the spoken spelling (මගෙ).
        if (writer.style > 0 && ShortFinalEO(packed)) bonus -= rank.formalLongFinal * writer.style;
        if (writer.copulaLetters && (packed == kCopula || packed == kCopulaYi)) bonus += rank.copula;
        return bonus;
    }
    float ContextReach(const Writer& writer) const {
        return std::abs(StyleWeight(writer) * writer.style) + (writer.previous.empty() ? 0.f : std::abs(rank.afterWord)) +
               (writer.style > 0 ? std::abs(rank.formalLongFinal * writer.style) : 0.f) +
               (writer.copulaLetters ? std::abs(rank.copula) : 0.f);
    }

    // A lexicon word's prior, from its sources and frequency.
    float Prior(std::uint32_t id) const {
        const std::uint8_t sources = lexicon.Sources(id);
        const std::uint8_t frequency = lexicon.Frequency(id);
        float p = 0;
        if (sources & kCommon) {
            // An everyday word's count is its frequency class.
            p += rank.common + rank.commonClass * std::max(0.f, static_cast<float>(frequency) / 8.f - rank.commonBase);
        } else {
            p += rank.frequency * static_cast<float>(frequency);
        }
        if (sources & kTesseract) p += rank.ocr;
        if (sources & kHunspellStem) p += rank.hunspell;
        if (sources & kHunspellForm) p += rank.hunspellForm;
        return p;
    }
    // How much more the written register uses a word than everyday use
    // does (writtenGain), for an everyday word found in written texts; 0
    // for any other.
    float WrittenGain(std::string_view packed) const {
        const std::int64_t id = lexicon.Empty() ? -1 : lexicon.Find(packed);
        if (id < 0) return 0;
        const auto word = static_cast<std::uint32_t>(id);
        const std::uint8_t inWriting = lexicon.Written(word);
        if (inWriting == 0 || (lexicon.Sources(word) & kCommon) == 0) return 0;
        return writtenGain[255 + inWriting - lexicon.Frequency(word)];
    }
    // For a formal writer, of the words scored that are spellings of one
    // word apart from the length of the final vowel, ල or ළ and න or ණ
    // (කළ, කළා, කල; ගන්න, ගන්නා), each loses `written` times the style
    // for how much less the written register favours it than the one it
    // favours most: the written texts choose between spelling variants,
    // and nothing else moves.
    void PreferWrittenSpellings(std::vector<Scored>& scored, float style, float reachable) const {
        if (rank.written <= 0 || style <= 0 || scored.size() < 2) return;
        float best = -1e30f;
        for (const Scored& s : scored) best = std::max(best, s.score);
        struct Member {
            std::size_t at;
            std::uint64_t key;
            float gain;
        };
        std::vector<Member> members;
        for (std::size_t i = 0; i < scored.size(); ++i) {
            if (scored[i].score < best - reachable) continue;
            members.push_back({i, SpellingKey(scored[i].packed), WrittenGain(scored[i].packed)});
        }
        for (const Member& m : members) {
            float most = m.gain;
            bool variant = false;
            for (const Member& o : members) {
                if (o.key != m.key || scored[o.at].packed == scored[m.at].packed) continue;
                variant = true;
                most = std::max(most, o.gain);
            }
            if (variant) scored[m.at].score -= rank.written * style * (most - m.gain);
        }
    }
    // A hash of the word with its final vowel short and ළ, ණ as ල, න
    // (compact form).
    static std::uint64_t SpellingKey(std::string_view packed) {
        std::size_t n = packed.size();
        std::uint8_t last = 0;
        bool hasLast = false;
        if (n >= 2) {
            switch (static_cast<std::uint8_t>(packed[n - 1])) {
                case 0x4F: --n; break;                               // ා: none
                case 0x51: last = 0x50; hasLast = true; --n; break;  // ෑ: ැ
                case 0x53: last = 0x52; hasLast = true; --n; break;  // ී: ි
                case 0x56: last = 0x54; hasLast = true; --n; break;  // ූ: ු
                case 0x5A: last = 0x59; hasLast = true; --n; break;  // ේ: ෙ
                case 0x5D: last = 0x5C; hasLast = true; --n; break;  // ෝ: ො
                default: break;
            }
        }
        std::uint64_t h = 1469598103934665603ull;
        const auto mix = [&h](std::uint8_t b) {
            h ^= b;
            h *= 1099511628211ull;
        };
        for (std::size_t i = 0; i < n; ++i) {
            std::uint8_t b = static_cast<std::uint8_t>(packed[i]);
            if (b == 0x45) b = 0x3D;       // ළ: ල
            else if (b == 0x2B) b = 0x31;  // ණ: න
            mix(b);
        }
        if (hasLast) mix(last);
        return h;
    }
    float PriorOf(std::string_view packed) const {
        const std::int64_t id = lexicon.Empty() ? -1 : lexicon.Find(packed);
        return id >= 0 ? Prior(static_cast<std::uint32_t>(id)) : 0.f;
    }

    // Where the word before calls for the other word of the after-word
    // table than this one.
    bool AgainstTable(std::string_view packed, const Writer& writer) const {
        if (writer.previous.empty()) return false;
        for (const auto& [word, after] : afterWords)
            if (word == packed) return (after == After::ClauseStart) != OpensClause(writer.previous);
        return false;
    }

    // The user's choices that bear on one call: those for the letters
    // typed, and the one made last for them after the word before.
    struct Picks {
        const std::vector<Chosen>* here = nullptr;
        const std::u16string* after = nullptr;
        std::string afterPacked;
        const Chosen* Find(std::string_view packed) const {
            if (here == nullptr) return nullptr;
            for (const Chosen& c : *here)
                if (!c.packed.empty() && c.packed == packed) return &c;
            return nullptr;
        }
    };
    Picks PicksFor(const std::string& letters, const Writer& writer) const {
        Picks picks;
        if (letters.empty()) return picks;
        if (const auto it = chosenFor.find(letters); it != chosenFor.end()) picks.here = &it->second;
        if (!writer.previous.empty() && !pickedAfter.empty()) {
            std::u16string key(writer.previous);
            key += u'\t';
            key.append(letters.begin(), letters.end());
            if (const auto it = pickedAfter.find(key); it != pickedAfter.end()) {
                picks.after = &it->second;
                if (!PackSinhala(it->second, picks.afterPacked)) picks.afterPacked.clear();
            }
        }
        return picks;
    }

    // A word's bonus for the user's choices (see RankWeights).
    float UserBonus(std::string_view packed, const Picks& picks, const Writer& writer) const {
        float bonus = 0;
        if (const Chosen* here = picks.Find(packed)) {
            bonus = rank.pickedLetters + rank.pickedCount * std::log2(1.0f + static_cast<float>(here->count));
        } else if (!userWords.empty()) {
            const auto it = userWords.find(std::string(packed));
            if (it != userWords.end()) bonus = rank.userWord + rank.userCount * std::log2(1.0f + static_cast<float>(it->second));
        }
        if (bonus != 0 && AgainstTable(packed, writer)) bonus *= rank.pickedAgainstTable;
        if (!picks.afterPacked.empty() && picks.afterPacked == packed) bonus += rank.pickedAfter;
        return bonus;
    }

    // A word of the user's, or of the lexicon on better evidence than the
    // OCR word list alone.
    bool IsKnownWord(const std::string& packed) const {
        if (userWords.count(packed)) return true;
        if (lexicon.Empty()) return false;
        const std::int64_t id = lexicon.Find(packed);
        return id >= 0 && (lexicon.Sources(static_cast<std::uint32_t>(id)) & kVouchingSources) != 0;
    }

    // Scores the lexicon's words filed under `key` against the letters into
    // `scored` (prior less alignment cost), leaving out words that cannot
    // come within `slack` of the best `places`.
    void ScoreLexicon(const std::string& letters, const std::string& key, std::size_t places, float slack,
                      const SpellingTable& table, std::vector<Scored>& scored) const {
        const Lexicon::Postings postings = lexicon.Lookup(key);
        const std::uint32_t n = std::min(postings.count, rank.maxEvaluated);
        scored.reserve(scored.size() + n + 4);
        // The lowest score still in the running for the places asked for:
        // a word whose prior cannot reach it is not aligned to the end.
        std::vector<float> top;
        float cut = -1e30f;
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t id = postings[i];
            const std::string_view word = lexicon.Word(id);
            const float prior = Prior(id);
            if (prior < cut) continue;  // no cost is negative
            const float cost = AlignmentCost(letters, word, table, prior - cut);
            const float s = prior - cost;
            if (s < cut) continue;
            scored.push_back({word, s});
            top.push_back(s);
            if (top.size() >= places + 1) {
                std::nth_element(top.begin(), top.begin() + static_cast<std::ptrdiff_t>(places), top.end(), std::greater<>());
                top.resize(places + 1);
                cut = top[places] - slack;
            }
        }
    }
};

Decoder::Decoder() : impl_(new Impl) {}
Decoder::~Decoder() { delete impl_; }

bool Decoder::LoadLexicon(std::string bytes, std::string& error) {
    return impl_->lexicon.Load(std::move(bytes), error);
}

bool Decoder::HasLexicon() const { return !impl_->lexicon.Empty(); }

void Decoder::SetUserWords(std::vector<UserChoice> choices) {
    Impl& d = *impl_;
    d.userWords.clear();
    d.userByKey.clear();
    d.chosenFor.clear();
    std::string packed;
    for (const UserChoice& choice : choices) {
        if (choice.count == 0) continue;
        const bool sinhala = PackSinhala(choice.word, packed) && !packed.empty() && packed.size() <= kMaxWordBytes;
        if (!sinhala && !IsLatinWord(choice.word)) continue;
        if (sinhala) {
            auto [it, added] = d.userWords.emplace(packed, 0);
            it->second = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{it->second} + choice.count, kMaxChoiceCount));
            if (added)
                for (const std::string& key : SinhalaSkeletons(packed, kMaxSkeletons)) d.userByKey[key].push_back(packed);
        }
        const std::string letters = ChoiceLetters(std::u16string(choice.letters.begin(), choice.letters.end()));
        if (letters.empty() || letters != choice.letters) continue;
        std::vector<Impl::Chosen>& list = d.chosenFor[letters];
        const auto same = std::find_if(list.begin(), list.end(), [&](const Impl::Chosen& c) { return c.word == choice.word; });
        if (same != list.end()) {
            same->count = std::max(same->count, std::min(choice.count, kMaxChoiceCount));
        } else {
            list.push_back({choice.word, sinhala ? packed : std::string(), std::min(choice.count, kMaxChoiceCount)});
        }
    }
    // The session's picks stay for the words still chosen for their letters.
    std::deque<std::u16string> kept;
    for (std::u16string& key : d.pickedAfterOrder) {
        const auto it = d.pickedAfter.find(key);
        if (it == d.pickedAfter.end()) continue;
        const std::size_t tab = key.rfind(u'\t');
        const std::u16string typed = key.substr(tab + 1);
        const auto list = d.chosenFor.find(std::string(typed.begin(), typed.end()));
        const bool chosen = list != d.chosenFor.end() &&
                            std::any_of(list->second.begin(), list->second.end(),
                                        [&](const Impl::Chosen& c) { return c.word == it->second; });
        if (chosen) {
            kept.push_back(std::move(key));
        } else {
            d.pickedAfter.erase(it);
        }
    }
    d.pickedAfterOrder = std::move(kept);
}

void Decoder::AddPick(std::u16string_view word, std::u16string_view typed, std::u16string_view previous) {
    Impl& d = *impl_;
    std::string packed;
    const bool sinhala = PackSinhala(word, packed) && !packed.empty() && packed.size() <= kMaxWordBytes;
    if (!sinhala && !IsLatinWord(word)) return;
    if (sinhala) {
        auto [it, added] = d.userWords.emplace(packed, 0);
        it->second = std::min<std::uint32_t>(it->second + 1, kMaxChoiceCount);
        if (added)
            for (const std::string& key : SinhalaSkeletons(packed, kMaxSkeletons)) d.userByKey[key].push_back(packed);
    }
    const std::string letters = ChoiceLetters(typed);
    if (letters.empty()) return;
    std::vector<Impl::Chosen>& list = d.chosenFor[letters];
    const auto same = std::find_if(list.begin(), list.end(), [&](const Impl::Chosen& c) { return c.word == word; });
    if (same != list.end()) {
        same->count = std::min<std::uint32_t>(same->count + 1, kMaxChoiceCount);
    } else {
        list.push_back({std::u16string(word), sinhala ? packed : std::string(), 1});
    }
    if (previous.empty()) return;
    std::u16string key(previous);
    key += u'\t';
    key.append(letters.begin(), letters.end());
    auto [it, added] = d.pickedAfter.insert_or_assign(key, std::u16string(word));
    if (!added) return;
    d.pickedAfterOrder.push_back(std::move(key));
    if (d.pickedAfterOrder.size() > Impl::kMaxSessionPicks) {
        d.pickedAfter.erase(d.pickedAfterOrder.front());
        d.pickedAfterOrder.pop_front();
    }
}

bool Decoder::IsLexiconWord(std::u16string_view text) const {
    std::string packed;
    return PackSinhala(text, packed) && impl_->lexicon.Find(packed) >= 0;
}

std::size_t Decoder::LexiconWordCount() const { return impl_->lexicon.WordCount(); }

std::size_t Decoder::MemoryBytes() const {
    std::size_t n = sizeof(Impl) + impl_->lexicon.MemoryBytes() + impl_->loans.MemoryBytes();
    n += kDropLevels * SpellingTableBytes();
    for (const auto& [w, c] : impl_->userWords) n += w.capacity() + 48;
    for (const auto& [k, v] : impl_->userByKey) n += k.capacity() + 64 + v.size() * 32;
    for (const auto& [k, v] : impl_->chosenFor) n += k.capacity() + 64 + v.size() * 96;
    for (const auto& [k, v] : impl_->pickedAfter) n += 2 * (k.capacity() + v.capacity()) + 96;
    return n;
}

LoanParseReport Decoder::LoadLoans(std::string_view bytes) { return impl_->loans.Parse(bytes); }

void Decoder::SetWeights(const RankWeights& rank, const AlignWeights& align) {
    impl_->rank = rank;
    impl_->align = align;
    impl_->MakeTables();
}
const RankWeights& Decoder::RankWeightsInUse() const { return impl_->rank; }
const AlignWeights& Decoder::AlignWeightsInUse() const { return impl_->align; }

// The ranking. Every candidate is one of these kinds, and its score is the
// sum of the terms below, all of them weights:
//   a word (lexicon or user's):  prior - alignment cost + user bonus + context bonus
//   a word chosen for these letters: the same, the cost at most pickedCostCap
//   a Latin word chosen for them: -pickedCostCap + user bonus
//   user bonus:                  pickedLetters + pickedCount * log2(1 + times chosen for
//                                these letters), or userWord + userCount * log2(1 + times
//                                chosen at all); times pickedAgainstTable where the word
//                                before calls for the table's other word; + pickedAfter
//                                for the word chosen last for them after the word before
//   a word with a particle:      its word's score - particle
//   the rules' result, a known word: its word score + strict bonus, at most
//                                strictLead above the best other word
//   the rules' guess:            guessFloor - guessBare * bare consonants inside
//   ... with the short a put back: the same, less vowelsBackBelow
//   the rules' result, unknown:  the same, less strictBelowGuess
//   a loan by its English spelling: loan - loanClass * (class - 1)
//                                (- loanSinhalaToo) + the user's bonus
std::vector<Candidate> Decoder::Candidates(std::u16string_view latin, const Context& context,
                                           std::size_t maxCount) const {
    if (latin.empty() || maxCount == 0) return {};
    const Impl& d = *impl_;
    const RankWeights& w = d.rank;
    const std::u16string strict = StrictTyping(latin);
    const std::vector<LoanMatch> loans = d.loans.Find(latin);
    if (d.lexicon.Empty() && d.userWords.empty() && d.chosenFor.empty() && loans.empty())
        return {Candidate{strict.empty() ? std::u16string(latin) : strict, 0}};
    const std::u16string guess = RuleGuess(latin);
    const Impl::Writer writer = d.Read(context, latin);
    const SpellingTable& table = *d.spelling[writer.level];
    const float reach = d.ContextReach(writer);

    std::vector<Scored> scored;
    const std::string letters = LowerLetters(latin);
    const std::string key = LatinSkeleton(latin);
    const Impl::Picks picks = d.PicksFor(ChoiceLetters(latin), writer);
    // Words: those chosen for these letters, the user's others (their bonus
    // can lift a lexicon word too) and the lexicon's.
    std::vector<Candidate> latinChosen;
    if (picks.here != nullptr) {
        for (const Impl::Chosen& c : *picks.here) {
            if (c.packed.empty()) {
                const float after = picks.after != nullptr && *picks.after == c.word ? w.pickedAfter : 0.f;
                latinChosen.push_back({c.word, -w.pickedCostCap + w.pickedLetters +
                                                   w.pickedCount * std::log2(1.0f + static_cast<float>(c.count)) + after});
                continue;
            }
            scored.push_back({c.packed, d.PriorOf(c.packed) -
                                            std::min(AlignmentCost(letters, c.packed, table), w.pickedCostCap) +
                                            d.UserBonus(c.packed, picks, writer)});
        }
    }
    if (const auto it = d.userByKey.find(key); it != d.userByKey.end()) {
        for (const std::string& word : it->second)
            scored.push_back({word, d.PriorOf(word) - AlignmentCost(letters, word, table) + d.UserBonus(word, picks, writer)});
    }
    if (!d.lexicon.Empty()) {
        d.ScoreLexicon(letters, key, maxCount, 2 * reach, table, scored);
        // kh, gh, jh, ph, bh are seldom an aspirate in ad hoc typing and
        // often a consonant whose vowel was left out before හ (bhe for
        // බැහැ, ghla for ගහලා): the words filed with that h are scored too.
        if (const std::string withH = SkeletonWithH(latin); !withH.empty() && withH != key)
            d.ScoreLexicon(letters, withH, maxCount, 2 * reach, table, scored);
    }
    if (reach > 0)
        for (Scored& s : scored) s.score += d.ContextBonus(s.packed, writer);

    // The written register's predicate noun (දිවයිනකි, ගොවියෙකි: "is an
    // island", "is a farmer") is the indefinite -ක් with ඉ: for letters
    // ending in ki, the best words ending in ක් give it too, at their prior
    // less `predicate`, with the formal words' bonus for its ending.
    std::string predicates[2];
    if (letters.size() >= 5 && letters.compare(letters.size() - 2, 2, "ki") == 0) {
        std::pair<float, std::string_view> bases[2] = {{-1e30f, {}}, {-1e30f, {}}};
        for (const Scored& s : scored) {
            const std::string_view p = s.packed;
            if (p.size() < 3 || p.substr(p.size() - 2) != "\x1A\x4A" || p == bases[0].second) continue;
            if (s.score > bases[0].first) {
                bases[1] = bases[0];
                bases[0] = {s.score, p};
            } else if (s.score > bases[1].first && p != bases[1].second) {
                bases[1] = {s.score, p};
            }
        }
        for (std::size_t i = 0; i < 2 && !bases[i].second.empty(); ++i) {
            predicates[i] = std::string(bases[i].second);
            predicates[i].back() = '\x52';  // ක් -> කි
            const float prior = d.PriorOf(bases[i].second);
            scored.push_back({predicates[i], prior - AlignmentCost(letters, predicates[i], table) - w.predicate +
                                                 (reach > 0 ? d.ContextBonus(predicates[i], writer) : 0.f)});
        }
    }

    float best = -1e30f;
    for (const Scored& s : scored) best = std::max(best, s.score);

    // Words with a particle written on (ඔයාද, හොඳයි, එයාවත්), when no whole
    // word fits well: the best word for the letters before a particle's.
    std::string joined[std::size(kParticles)];
    if (!d.lexicon.Empty() && best < w.particleBelow) {
        std::vector<Scored> stem;
        for (std::size_t p = 0; p < std::size(kParticles); ++p) {
            const Particle& particle = kParticles[p];
            const std::size_t size = std::char_traits<char>::length(particle.latin);
            if (letters.size() < size + 3 || letters.compare(letters.size() - size, size, particle.latin) != 0) continue;
            const std::string front = letters.substr(0, letters.size() - size);
            stem.clear();
            d.ScoreLexicon(front, LatinSkeleton(std::u16string(front.begin(), front.end())), 1, 0, table, stem);
            const auto top = std::max_element(stem.begin(), stem.end(),
                                              [](const Scored& a, const Scored& b) { return a.score < b.score; });
            if (top == stem.end()) continue;
            joined[p] = std::string(top->packed) + particle.sinhala;
            if (joined[p].size() > kMaxWordBytes) continue;
            scored.push_back({joined[p], top->score - w.particle});
        }
    }

    // English loans whose English spelling the letters are.
    std::vector<std::string> loanWords(loans.size());
    for (std::size_t i = 0; i < loans.size(); ++i) {
        const LoanMatch& loan = loans[i];
        if (!PackSinhala(loan.sinhala, loanWords[i]) || loanWords[i].size() > kMaxWordBytes) continue;
        scored.push_back({loanWords[i], w.loan - w.loanClass * static_cast<float>(loan.loanClass - 1) -
                                            (loan.sinhalaToo ? w.loanSinhalaToo : 0.f) +
                                            d.UserBonus(loanWords[i], picks, writer)});
    }

    // The rules' result, when it is a word the lexicon or the user knows.
    Extras extras;
    std::string packed;
    if (!strict.empty() && PackSinhala(strict, packed) && d.IsKnownWord(packed)) {
        const float own = d.PriorOf(packed) - AlignmentCost(letters, packed, table) + d.UserBonus(packed, picks, writer) +
                          (reach > 0 ? d.ContextBonus(packed, writer) : 0.f);
        extras.text[0] = packed;
        const float bonus = MarksLikeTheRules(latin) ? w.strictMarkedBonus : w.strictBonus;
        scored.push_back({extras.text[0], std::min(best + w.strictLead, own + bonus)});
    }
    d.PreferWrittenSpellings(scored, writer.style, w.writtenReach);
    // The rules' guess, the same with the short a put back, and the strict
    // result after them.
    if (!guess.empty() && PackSinhala(guess, extras.text[1]))
        scored.push_back({extras.text[1], w.guessFloor - w.guessBare * static_cast<float>(BareInside(extras.text[1]))});
    if (const std::u16string back = WithVowelsBack(latin); back.size() != latin.size()) {
        if (PackSinhala(RuleGuess(back), extras.text[3]) && !extras.text[3].empty())
            scored.push_back({extras.text[3], w.guessFloor - w.guessBare * static_cast<float>(BareInside(extras.text[3])) -
                                                  w.vowelsBackBelow});
    }
    if (!strict.empty() && PackSinhala(strict, packed)) {
        extras.text[2] = packed;
        scored.push_back({extras.text[2],
                          w.guessFloor - w.guessBare * static_cast<float>(BareInside(packed)) - w.strictBelowGuess});
    }

    // Best first; among equal scores the word met first; a word met twice
    // keeps its better place.
    for (std::size_t i = 0; i < scored.size(); ++i) scored[i].score -= static_cast<float>(i) * 1e-6f;
    std::sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) { return a.score > b.score; });
    std::vector<Candidate> out;
    for (const Scored& s : scored) {
        if (out.size() >= maxCount) break;
        std::u16string text = UnpackSinhala(s.packed);
        if (std::any_of(out.begin(), out.end(), [&](const Candidate& c) { return c.text == text; })) continue;
        out.push_back({std::move(text), s.score});
    }
    // Latin words chosen for these letters, in their places.
    for (Candidate& c : latinChosen) {
        const auto at = std::find_if(out.begin(), out.end(), [&](const Candidate& o) { return o.score < c.score; });
        out.insert(at, std::move(c));
    }
    if (out.size() > maxCount) out.resize(maxCount);
    if (out.empty()) {
        // No rules and nothing known: the rules' text or, failing that, the letters.
        out.push_back({!strict.empty() ? strict : !guess.empty() ? guess : std::u16string(latin), 0});
    }
    return out;
}

}  // namespace smart
