// Any bytes as a compiled lexicon file: the loader must refuse what it cannot
// use with a reason, and whatever it accepts must answer every lookup inside
// its bytes. Half the inputs get a correct size and checksum first, so that
// the checks behind those (the sections, the words, the keys) are fuzzed too.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/LanguageFile.h"
#include "engine/Lexicon.h"
#include "engine/SmartDecoder.h"
#include "engine/SmartSpelling.h"
#include "base/Utf8.h"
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
    // Fixed words, and the input's last bytes as typed units (any units:
    // the program may hand over whatever its buffer holds).
    std::vector<std::u16string> typed = {u"mama", u"gedara", u"a", u"kohomada", u"x", u"ngnd"};
    std::u16string tail;
    for (std::size_t i = size > 24 ? size - 24 : 0; i < size; ++i) tail += static_cast<char16_t>(data[i] < 0x80 ? data[i] : 0x0D80 + (data[i] & 0x7F));
    typed.push_back(tail);
    for (const auto& t : typed) {
        const auto found = decoder.Candidates(t, 5);
        FUZZ_CHECK(t.empty() == found.empty() && found.size() <= 5, Utf16ToUtf8(t));
        for (const auto& c : found) FUZZ_CHECK(!c.text.empty(), Utf16ToUtf8(t));
    }
    return 0;
}
