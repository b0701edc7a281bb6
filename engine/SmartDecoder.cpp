// Placeholder until the lexicon decoder lands: the letters themselves.
#include "engine/SmartDecoder.h"

namespace smart {

struct Decoder::Impl {
    std::vector<std::pair<std::u16string, std::uint32_t>> userWords;
};

Decoder::Decoder() : impl_(new Impl) {}
Decoder::~Decoder() { delete impl_; }

bool Decoder::LoadLexicon(std::string /*bytes*/, std::string& error) {
    error = "no lexicon support yet";
    return false;
}

bool Decoder::HasLexicon() const { return false; }

void Decoder::SetUserWords(std::vector<std::pair<std::u16string, std::uint32_t>> words) {
    impl_->userWords = std::move(words);
}

std::vector<Candidate> Decoder::Candidates(std::u16string_view latin, std::u16string_view /*previousWord*/,
                                           std::size_t maxCount) const {
    if (latin.empty() || maxCount == 0) return {};
    return {Candidate{std::u16string(latin), 0}};
}

}  // namespace smart
