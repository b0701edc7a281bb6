// userwords.txt of any bytes: loading keeps only storable words with counts
// of 1 or more, within the bounds; what is saved loads back the same, and
// saving twice writes the same bytes.
#include <cstdint>
#include <string>

#include "input/UserWords.h"
#include "platform/platform.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FreshState();
    fuzzing::WriteFile("userwords.txt", data, size);

    smart::UserWords words;
    words.Load();
    const auto entries = words.Entries();
    FUZZ_CHECK(entries.size() <= smart::kMaxUserWords);
    for (const auto& [word, count] : entries) {
        FUZZ_CHECK(smart::IsStorableWord(word));
        FUZZ_CHECK(count >= 1 && count <= smart::kMaxUserWordCount, std::to_string(count));
    }
    const std::string serialized = words.Serialize();
    FUZZ_CHECK(serialized.size() <= smart::kMaxUserWordsBytes, std::to_string(serialized.size()));

    words.Save();
    FUZZ_CHECK(fuzzing::ReadFile("userwords.txt") == serialized);
    smart::UserWords again;
    again.Load();
    FUZZ_CHECK(again.Entries() == entries, "what was saved loads back the same");
    again.Save();
    FUZZ_CHECK(fuzzing::ReadFile("userwords.txt") == serialized);

    // Learning a word keeps the bounds.
    again.Add(u"\u0D9C\u0DD9\u0DAF\u0DBB");
    FUZZ_CHECK(again.Size() <= smart::kMaxUserWords && again.Serialize().size() <= smart::kMaxUserWordsBytes);
    return 0;
}
