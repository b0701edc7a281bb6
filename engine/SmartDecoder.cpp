#include "engine/SmartDecoder.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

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
    std::string text[3];
};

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

}  // namespace

struct Decoder::Impl {
    Lexicon lexicon;
    RankWeights rank;
    AlignWeights align;
    std::shared_ptr<const SpellingTable> spelling = MakeSpellingTable(align);
    std::unordered_map<std::string, std::uint32_t> userWords;                // compact form -> times chosen
    std::unordered_map<std::string, std::vector<std::string>> userByKey;     // skeleton -> compact forms

    float Prior(std::uint32_t id) const {
        const std::uint8_t sources = lexicon.Sources(id);
        const std::uint8_t frequency = lexicon.Frequency(id);
        float p = 0;
        if (sources & kCommon) {
            // An everyday word's count is its frequency class, from 10,000
            // (about 13 doublings) up.
            p += rank.common + rank.commonClass * std::max(0.f, static_cast<float>(frequency) / 8.f - 13.f);
        } else {
            p += rank.frequency * static_cast<float>(frequency);
        }
        if (sources & kTesseract) p += rank.ocr;
        if (sources & kHunspellStem) p += rank.hunspell;
        if (sources & kHunspellForm) p += rank.hunspellForm;
        if (sources & kInterface) p += rank.interface;
        return p;
    }

    // A word of the user's, or of the lexicon on better evidence than the
    // OCR word list alone (which holds misread words such as කොහොමඩ).
    bool IsKnownWord(const std::string& packed) const {
        if (userWords.count(packed)) return true;
        if (lexicon.Empty()) return false;
        const std::int64_t id = lexicon.Find(packed);
        return id >= 0 && (lexicon.Sources(static_cast<std::uint32_t>(id)) & rank.strictSources) != 0;
    }

    // Scores the lexicon's words filed under `key` against the letters into
    // `scored`, leaving out words that cannot reach the best `places`.
    void ScoreLexicon(const std::string& letters, const std::string& key, std::size_t places,
                      std::vector<Scored>& scored) const {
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
            const float cost = AlignmentCost(letters, word, *spelling, prior - cut);
            const float s = prior - cost;
            if (s < cut) continue;
            scored.push_back({word, s});
            top.push_back(s);
            if (top.size() >= places + 1) {
                std::nth_element(top.begin(), top.begin() + static_cast<std::ptrdiff_t>(places), top.end(), std::greater<>());
                top.resize(places + 1);
                cut = top[places];
            }
        }
    }

    float UserBonus(const std::string& packed) const {
        if (userWords.empty()) return 0;
        const auto it = userWords.find(packed);
        if (it == userWords.end()) return 0;
        return rank.userWord + rank.userCount * std::log2(1.0f + static_cast<float>(it->second));
    }
};

Decoder::Decoder() : impl_(new Impl) {}
Decoder::~Decoder() { delete impl_; }

bool Decoder::LoadLexicon(std::string bytes, std::string& error) {
    return impl_->lexicon.Load(std::move(bytes), error);
}

bool Decoder::HasLexicon() const { return !impl_->lexicon.Empty(); }

void Decoder::SetUserWords(std::vector<std::pair<std::u16string, std::uint32_t>> words) {
    impl_->userWords.clear();
    impl_->userByKey.clear();
    std::string packed;
    for (const auto& [word, count] : words) {
        if (word.empty() || !PackSinhala(word, packed) || packed.size() > kMaxWordBytes) continue;
        auto [it, added] = impl_->userWords.emplace(packed, count);
        if (!added) {
            it->second = std::max(it->second, count);
            continue;
        }
        for (const std::string& key : SinhalaSkeletons(packed, kMaxSkeletons)) impl_->userByKey[key].push_back(packed);
    }
}

std::u16string Decoder::StrictResult(std::u16string_view latin) { return StrictTyping(latin); }

bool Decoder::IsLexiconWord(std::u16string_view text) const {
    std::string packed;
    return PackSinhala(text, packed) && impl_->lexicon.Find(packed) >= 0;
}

std::size_t Decoder::LexiconWordCount() const { return impl_->lexicon.WordCount(); }

std::size_t Decoder::MemoryBytes() const {
    std::size_t n = sizeof(Impl) + impl_->lexicon.MemoryBytes();
    for (const auto& [w, c] : impl_->userWords) n += w.capacity() + 48;
    for (const auto& [k, v] : impl_->userByKey) n += k.capacity() + 64 + v.size() * 32;
    return n;
}

void Decoder::SetWeights(const RankWeights& rank, const AlignWeights& align) {
    impl_->rank = rank;
    impl_->align = align;
    impl_->spelling = MakeSpellingTable(align);
}
const RankWeights& Decoder::RankWeightsInUse() const { return impl_->rank; }
const AlignWeights& Decoder::AlignWeightsInUse() const { return impl_->align; }

std::vector<Candidate> Decoder::Candidates(std::u16string_view latin, std::u16string_view /*previousWord*/,
                                           std::size_t maxCount) const {
    if (latin.empty() || maxCount == 0) return {};
    const Impl& d = *impl_;
    const std::u16string strict = StrictTyping(latin);
    if (d.lexicon.Empty() && d.userWords.empty())
        return {Candidate{strict.empty() ? std::u16string(latin) : strict, 0}};
    const std::u16string guess = RuleGuess(latin);

    std::vector<Scored> scored;
    const std::string letters = LowerLetters(latin);
    const std::string key = LatinSkeleton(latin);
    // The user's words first: their bonus can lift a lexicon word too.
    if (const auto it = d.userByKey.find(key); it != d.userByKey.end()) {
        for (const std::string& word : it->second) {
            const std::int64_t id = d.lexicon.Empty() ? -1 : d.lexicon.Find(word);
            const float prior = id >= 0 ? d.Prior(static_cast<std::uint32_t>(id)) : 0;
            scored.push_back({word, -AlignmentCost(letters, word, *d.spelling) + prior + d.UserBonus(word)});
        }
    }
    if (!d.lexicon.Empty()) d.ScoreLexicon(letters, key, maxCount, scored);

    float best = -1e30f;
    for (const Scored& s : scored) best = std::max(best, s.score);

    // A particle written onto the word before it (ඔයාද, හොඳයි, එයාවත්):
    // when no whole word fits well, the best word for the letters before a
    // particle's, with the particle.
    std::string joined[std::size(kParticles)];
    if (!d.lexicon.Empty() && best < d.rank.particleBelow) {
        std::vector<Scored> stem;
        for (std::size_t p = 0; p < std::size(kParticles); ++p) {
            const Particle& particle = kParticles[p];
            const std::size_t size = std::char_traits<char>::length(particle.latin);
            if (letters.size() < size + 3 || letters.compare(letters.size() - size, size, particle.latin) != 0) continue;
            const std::string front = letters.substr(0, letters.size() - size);
            stem.clear();
            d.ScoreLexicon(front, LatinSkeleton(std::u16string(front.begin(), front.end())), 1, stem);
            const auto top = std::max_element(stem.begin(), stem.end(),
                                              [](const Scored& a, const Scored& b) { return a.score < b.score; });
            if (top == stem.end()) continue;
            joined[p] = std::string(top->packed) + particle.sinhala;
            if (joined[p].size() > kMaxWordBytes) continue;
            scored.push_back({joined[p], top->score - d.rank.particle});
        }
    }

    // The rules' result leads when it is a word the lexicon or the user knows.
    Extras extras;
    std::string packed;
    if (!strict.empty() && PackSinhala(strict, packed) && d.IsKnownWord(packed)) {
        const std::int64_t id = d.lexicon.Empty() ? -1 : d.lexicon.Find(packed);
        const float own = -AlignmentCost(letters, packed, *d.spelling) + (id >= 0 ? d.Prior(static_cast<std::uint32_t>(id)) : 0) +
                          d.UserBonus(packed);
        extras.text[0] = packed;
        const float bonus = MarksLikeTheRules(latin) ? d.rank.strictMarkedBonus : d.rank.strictBonus;
        scored.push_back({extras.text[0], std::min(best + 1, own + bonus)});
    }
    // Otherwise the rules' guess leads when nothing fits well, and follows
    // the good words when something does; the strict result comes after it.
    if (!guess.empty() && PackSinhala(guess, extras.text[1])) scored.push_back({extras.text[1], d.rank.guessFloor});
    if (!strict.empty() && PackSinhala(strict, packed)) {
        extras.text[2] = packed;
        scored.push_back({extras.text[2], d.rank.guessFloor - 0.5f});
    }

    // Best first; among equal scores the word met first.
    for (std::size_t i = 0; i < scored.size(); ++i) scored[i].score -= static_cast<float>(i) * 1e-6f;
    const std::size_t keep = std::min(scored.size(), maxCount + 4);  // room for repeats
    std::partial_sort(scored.begin(), scored.begin() + static_cast<std::ptrdiff_t>(keep), scored.end(),
                      [](const Scored& a, const Scored& b) { return a.score > b.score; });
    scored.resize(keep);
    std::vector<Candidate> out;
    for (const Scored& s : scored) {
        if (out.size() >= maxCount) break;
        std::u16string text = UnpackSinhala(s.packed);
        if (std::any_of(out.begin(), out.end(), [&](const Candidate& c) { return c.text == text; })) continue;
        out.push_back({std::move(text), s.score});
    }
    if (out.empty()) {
        // No rules and nothing known: the rules' text or, failing that, the letters.
        out.push_back({!strict.empty() ? strict : !guess.empty() ? guess : std::u16string(latin), 0});
    }
    return out;
}

}  // namespace smart
