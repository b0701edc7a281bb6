// What one typed letter costs inside the keyboard hook, and what loading a
// language file costs, on generated rule files of realistic and ten times
// realistic size.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "input/Settings.h"
#include "engine/Global.h"
#include "input/TypingState.h"
#include "engine/LanguageFile.h"
#include "engine/Matcher.h"
#include "engine/StrictTyping.h"
#include "engine/Suggestions.h"
#include "engine/Smileys.h"
#include "input/KeyboardHook.h"
#include "platform/sim/SimPlatform.h"

namespace {

// A language file shaped like a real one: vowel signs, standalone vowels,
// consonants (single letters, aspirates with h, clusters with r and y),
// every consonant combined with every vowel sign. `scale` multiplies the
// number of consonants.
std::string GenerateLanguageFile(int scale) {
    const char* signs[] = {"a", "aa", "ae", "aae", "i", "ii", "u", "uu", "e", "ee", "ai", "o", "oo", "au", "ru", "I"};
    std::string file = "ex,3530\n";
    int code = 3535;
    for (const char* s : signs) file += std::string(s) + "," + (std::string(s) == "a" ? "" : std::to_string(code++)) + "\n";
    file += "<end>,<end>\n";
    const char* vowels[] = {"a", "aa", "ae", "aae", "i", "ii", "u", "uu", "e", "ee", "ai", "o", "oo", "au",
                            "q", "Q", "A", "I", "U", "E", "O", "R"};
    code = 3461;
    for (const char* v : vowels) file += std::string(v) + "," + std::to_string(code++) + "\n";
    file += "<end>,<end>\n";
    const std::string letters = "kgcjtdnpbmyrlvswhfKGCJTDNPBMLSH";
    std::vector<std::string> consonants;
    for (char c : letters) {
        consonants.push_back(std::string(1, c));
        consonants.push_back(std::string(1, c) + "h");
        consonants.push_back(std::string(1, c) + "r");
    }
    for (int extra = 1; static_cast<int>(consonants.size()) < 93 * scale; ++extra)
        for (char c : letters) consonants.push_back(std::string(1, c) + "y" + std::string(extra, 'w'));
    consonants.resize(93 * scale);
    code = 3482;
    for (const auto& c : consonants) file += c + "," + std::to_string(3482 + (code++ % 60)) + "\n";
    file += "<end>,<end>\n";
    return file;
}

const std::vector<std::string> kWords = {
    "mama", "oyaa", "gedhara", "pothak", "kiyavanavaa", "shrii", "lQkaava", "sinhala", "bhaashaava",
    "aayuboovan", "sthuthiyi", "paasala", "guruvaraya", "dhuvanavaa", "kaaryaalaya", "vidhyaava",
    "prashnaya", "ratak", "mahaththayaa", "nangi", "malli", "akkaa", "ayiyaa", "amma", "thaaththaa",
    "kolamba", "mahanuvara", "gaalla", "sathiya", "maasaya", "avurudhdha", "kaalaya", "vathura", "kanavaa",
};

class Rules : public benchmark::Fixture {
public:
    void SetUp(const benchmark::State& state) override {
        dir_ = std::filesystem::temp_directory_path() / ("kelvane-bench-" + std::to_string(state.range(0)));
        std::filesystem::create_directories(dir_);
        // 0: the shipped rule data; otherwise a generated file of that scale.
        if (state.range(0) == 0)
            std::filesystem::copy_file(KELVANE_SOURCE_DIR "/data/code.txt", dir_ / "code.txt",
                                       std::filesystem::copy_options::overwrite_existing);
        else
            std::ofstream(dir_ / "code.txt") << GenerateLanguageFile(static_cast<int>(state.range(0)));
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        sim::Reset();
        ResetGlobalState();
        SetDefaultSettings(HookSession().options.record);
        LoadLanguageFile(u"code.txt");
        LoadSmileyTable();
        HookSession().sinhalaMode = true;
    }
    void TearDown(const benchmark::State&) override {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }

protected:
    std::filesystem::path dir_, previous_;
};

// The letters of the word list as one stream, with the word breaks.
std::u16string Stream() {
    std::u16string s;
    for (const auto& w : kWords) s += std::u16string(w.begin(), w.end()) + u" ";
    return s;
}

// The text the engine benchmarks type into.
std::u16string gText;

// What a space does to the typing state, and an empty window again, so that
// the simulated desktop's records stay small.
void EndWord() {
    TypingSession& session = HookSession();
    session.syllable.letters.clear();
    session.syllable.pending = 0;
    session.smileyHistory.clear();
    sim::ClearEvents();
    sim::SetAppText(u"");
    gText.clear();
}

// One letter of the stream per iteration, given to `letter`; a space ends
// the word instead.
template <typename Letter>
void TypeStream(benchmark::State& state, Letter&& letter) {
    const std::u16string stream = Stream();
    std::size_t i = 0;
    for (auto _ : state) {
        const char16_t c = stream[i++ % stream.size()];
        if (c == u' ') {
            EndWord();
            continue;
        }
        letter(c);
    }
    state.counters["rules"] = static_cast<double>(RuleTable.size());
}

// The matcher's step for a letter, its edit applied to a local text.
BENCHMARK_DEFINE_F(Rules, MatcherPerLetter)(benchmark::State& state) {
    TypeStream(state, [](char16_t c) {
        if (const auto edit = MatchLetters(HookSession().syllable, std::u16string_view(&c, 1))) ApplyEdit(gText, *edit);
    });
}

// Everything the engine does for a letter in the hook: the matcher, the
// smiley detection and the helper bar's suggestion text.
BENCHMARK_DEFINE_F(Rules, FullLetterWork)(benchmark::State& state) {
    TypeStream(state, [](char16_t c) {
        TypingSession& session = HookSession();
        std::u16string& history = session.smileyHistory;
        history.push_back(c);
        if (const auto edit = MatchLetters(session.syllable, std::u16string_view(&c, 1))) ApplyEdit(gText, *edit);
        benchmark::DoNotOptimize(DetectSmiley(history, 3));
        if (!session.syllable.letters.empty()) benchmark::DoNotOptimize(BuildSuggestionList(session.syllable.letters));
        if (history.size() > MaxSmileyLength) history.erase(0, history.size() - MaxSmileyLength);
    });
}

// A line of typed keys through the matcher's steps, as the lab and the
// decoder type it.
BENCHMARK_DEFINE_F(Rules, StrictTypingLine)(benchmark::State& state) {
    const std::u16string stream = Stream();
    for (auto _ : state) benchmark::DoNotOptimize(StrictTyping(stream));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}

// A letter key press as the system hands it to the hook procedure, with the
// synthesized output replayed through the hook into the simulated window.
void PressLettersThroughHook(benchmark::State& state) {
    const std::u16string stream = Stream();
    InstallKeyboardHook();
    std::vector<std::uint32_t> scans;
    for (char16_t c : stream) scans.push_back(sim::ScanCodeFor(c));
    std::size_t i = 0;
    for (auto _ : state) {
        const std::uint32_t scan = scans[i++ % scans.size()];
        sim::Press(scan);
        if (scan == sim::kScanSpace) {
            sim::ClearEvents();
            sim::SetAppText(u"");
        }
    }
    state.counters["rules"] = static_cast<double>(RuleTable.size());
}

BENCHMARK_DEFINE_F(Rules, HookPressPerLetter)(benchmark::State& state) { PressLettersThroughHook(state); }

// The same with the option to erase only what differs on.
BENCHMARK_DEFINE_F(Rules, HookPressPerLetterErasingOnlyWhatDiffers)(benchmark::State& state) {
    // The session keeps its options over the fixture's reset.
    HookSession().options.eraseOnlyWhatDiffers = true;
    PressLettersThroughHook(state);
    HookSession().options.eraseOnlyWhatDiffers = false;
}

BENCHMARK_DEFINE_F(Rules, LoadLanguageFile)(benchmark::State& state) {
    for (auto _ : state) LoadLanguageFile(u"code.txt");
    state.counters["rules"] = static_cast<double>(RuleTable.size());
}

BENCHMARK_REGISTER_F(Rules, MatcherPerLetter)->Arg(0)->Arg(1)->Arg(10);
BENCHMARK_REGISTER_F(Rules, FullLetterWork)->Arg(0)->Arg(1)->Arg(10);
BENCHMARK_REGISTER_F(Rules, HookPressPerLetter)->Arg(0)->Arg(1)->Arg(10);
BENCHMARK_REGISTER_F(Rules, StrictTypingLine)->Arg(0);
// Fixed counts, for counting instructions per letter with callgrind.
BENCHMARK_REGISTER_F(Rules, MatcherPerLetter)->Arg(0)->Iterations(100000)->Name("Counted/MatcherPerLetter");
BENCHMARK_REGISTER_F(Rules, FullLetterWork)->Arg(0)->Iterations(100000)->Name("Counted/FullLetterWork");
BENCHMARK_REGISTER_F(Rules, HookPressPerLetter)->Arg(0)->Iterations(100000)->Name("Counted/HookPressPerLetter");
BENCHMARK_REGISTER_F(Rules, HookPressPerLetterErasingOnlyWhatDiffers)
    ->Arg(0)
    ->Iterations(100000)
    ->Name("Counted/HookPressPerLetterErasingOnlyWhatDiffers");
BENCHMARK_REGISTER_F(Rules, LoadLanguageFile)->Arg(0)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
