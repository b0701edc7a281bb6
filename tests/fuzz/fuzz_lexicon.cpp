// Any bytes as a compiled lexicon file: the loader must refuse what it cannot
// use with a reason, and whatever it accepts must answer every lookup inside
// its bytes. Half the inputs get a correct size and checksum first, so that
// the checks behind those (the sections, the words, the keys) are fuzzed too.
#include <cstdint>
#include <string>

#include "engine/LanguageFile.h"
#include "engine/Lexicon.h"
#include "engine/SmartDecoder.h"
#include "engine/SmartSpelling.h"
#include "engine/Utf8.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void PutU32(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

bool gRulesLoaded = false;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!gRulesLoaded) {
        fuzzing::FreshState();
        fuzzing::WriteFile("code.txt", fuzzing::ReadPath(KELVANE_SOURCE_DIR "/data/code.txt"));
        LoadLanguageFile(u"code.txt");
        gRulesLoaded = true;
    }
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.size() >= 16 && (bytes[15] & 1)) {
        PutU32(bytes, 8, static_cast<std::uint32_t>(bytes.size()));
        PutU32(bytes, 12, smart::LexiconChecksum(bytes));
    }

    smart::Lexicon lexicon;
    std::string error;
    const bool loaded = lexicon.Load(bytes, error);
    FUZZ_CHECK(loaded == error.empty(), error);
    FUZZ_CHECK(loaded == !lexicon.Empty());
    if (loaded) {
        for (std::uint32_t id = 0; id < lexicon.WordCount() && id < 64; ++id) {
            const std::string_view word = lexicon.Word(id);
            FUZZ_CHECK(!word.empty() && word.size() <= smart::kMaxWordBytes);
            FUZZ_CHECK(lexicon.Find(word) == id);
            for (const std::string& key : smart::SinhalaSkeletons(word, smart::kMaxSkeletons)) {
                const auto postings = lexicon.Lookup(key);
                for (std::uint32_t i = 0; i < postings.count && i < 64; ++i) FUZZ_CHECK(postings[i] < lexicon.WordCount());
            }
        }
    }

    smart::Decoder decoder;
    std::string decoderError;
    FUZZ_CHECK(decoder.LoadLexicon(bytes, decoderError) == loaded);
    FUZZ_CHECK(decoder.HasLexicon() == loaded);
    for (const char16_t* typed : {u"mama", u"gedara", u"a", u"kohomada", u"x", u"ngnd"}) {
        const auto found = decoder.Candidates(typed, u"", 5);
        FUZZ_CHECK(!found.empty() && found.size() <= 5, Utf16ToUtf8(typed));
        for (const auto& c : found) FUZZ_CHECK(!c.text.empty(), Utf16ToUtf8(typed));
    }
    return 0;
}
