// Smart typing: loading the shipped lexicon, and the decoder's answer for a
// word typed ad hoc, over a list of words (KELVANE_BENCH_WORDS: a file with
// one romanized word a line; otherwise a built-in list). The decoder keeps
// no cache, so every word is decoded from scratch.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Global.h"
#include "input/TypingState.h"
#include "engine/LanguageFile.h"
#include "engine/SmartDecoder.h"
#include "base/Utf8.h"
#include "input/Settings.h"
#include "input/KeyboardHook.h"
#include "input/SmartTyping.h"
#include "platform/sim/SimPlatform.h"

namespace {

const char* const kBuiltInWords[] = {
    "mama", "oya", "gedara", "yanawa", "kohomada", "hondyi", "lankawa", "sthuthi", "api", "eka",
    "karanawa", "kiyala", "wenawa", "thiyenawa", "puluwan", "nisa", "dan", "hari", "ape", "kalin",
    "wage", "nathi", "kawda", "monawada", "yaluwo", "aththatama", "ekka", "giya", "enna", "balanna",
    "kiyanne", "dannawa", "hetha", "adath", "wgema", "mokakda", "thamai", "mage", "oyage", "ammata",
};

// The whole file in one read (empty when it cannot be read).
std::string ReadPath(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

const std::string& LexiconPath() {
    static const std::string path = KELVANE_SOURCE_DIR "/build/lexicon/sinhala.lex";
    return path;
}

std::vector<std::u16string> BenchWords() {
    std::vector<std::u16string> words;
    if (const char* file = std::getenv("KELVANE_BENCH_WORDS")) {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line))
            if (!line.empty()) words.push_back(Utf8ToUtf16(line));
    }
    if (words.empty())
        for (const char* w : kBuiltInWords) words.push_back(Utf8ToUtf16(w));
    return words;
}

// The shipped rules, loaded as the program loads them.
void LoadRules() {
    static bool loaded = false;
    if (loaded) return;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(KELVANE_SOURCE_DIR "/data");
    sim::Reset();
    ResetGlobalState();
    SetDefaultSettings(HookSession().options.record);
    LoadLanguageFile(u"code.txt");
    std::filesystem::current_path(previous);
    loaded = true;
}

bool LoadDecoder(smart::Decoder& decoder, benchmark::State& state) {
    LoadRules();
    std::string error;
    if (!decoder.LoadLexicon(ReadPath(LexiconPath()), error)) {
        state.SkipWithError(("no lexicon: " + error).c_str());
        return false;
    }
    return true;
}

// Reading the file and checking every byte of it.
void LexiconLoad(benchmark::State& state) {
    for (auto _ : state) {
        smart::Decoder decoder;
        std::string error;
        if (!decoder.LoadLexicon(ReadPath(LexiconPath()), error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(decoder.HasLexicon());
    }
}
BENCHMARK(LexiconLoad)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Words per second: one pass over the word list per iteration, five
// candidates a word.
void DecodeWords(benchmark::State& state) {
    smart::Decoder decoder;
    if (!LoadDecoder(decoder, state)) return;
    const std::vector<std::u16string> words = BenchWords();
    for (auto _ : state) {
        for (const auto& w : words) benchmark::DoNotOptimize(decoder.Candidates(w, 5));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(words.size()));
    state.counters["words"] = static_cast<double>(words.size());
}
BENCHMARK(DecodeWords)->Unit(benchmark::kMillisecond);

// The same with the text so far: each word after the 64 words before it
// (as many as the program keeps), so that reading the writer is counted.
void DecodeWordsInContext(benchmark::State& state) {
    smart::Decoder decoder;
    if (!LoadDecoder(decoder, state)) return;
    const std::vector<std::u16string> words = BenchWords();
    std::vector<smart::TypedWord> text;
    for (std::size_t i = 0; i < 64; ++i) {
        const std::u16string& w = words[i % words.size()];
        text.push_back({w, decoder.Candidates(w, 1).at(0).text});
    }
    for (auto _ : state) {
        for (const auto& w : words)
            benchmark::DoNotOptimize(decoder.Candidates(w, smart::Context{text.back().word, text}, 5));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(words.size()));
}
BENCHMARK(DecodeWordsInContext)->Unit(benchmark::kMillisecond);

// The same for a user who chose a word for every word's letters (the second
// candidate, the first when there is one) and picked each this session
// after the word before it.
void DecodeWordsWithChoices(benchmark::State& state) {
    smart::Decoder decoder;
    if (!LoadDecoder(decoder, state)) return;
    const std::vector<std::u16string> words = BenchWords();
    std::vector<smart::UserChoice> choices;
    std::vector<smart::TypedWord> text;
    for (std::size_t i = 0; i < words.size() && choices.size() < 2000; ++i) {
        const auto found = decoder.Candidates(words[i], 2);
        const std::u16string& picked = found.back().text;
        std::string letters;
        for (const char16_t c : words[i]) letters += static_cast<char>(c);
        choices.push_back({picked, letters, 1 + static_cast<std::uint32_t>(i % 3)});
        if (!text.empty()) decoder.AddPick(picked, words[i], text.back().word);
        text.push_back({words[i], found.front().text});
    }
    decoder.SetUserWords(choices);
    if (text.size() > 64) text.erase(text.begin(), text.end() - 64);
    for (auto _ : state) {
        for (const auto& w : words)
            benchmark::DoNotOptimize(decoder.Candidates(w, smart::Context{text.back().word, text}, 5));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(words.size()));
}
BENCHMARK(DecodeWordsWithChoices)->Unit(benchmark::kMillisecond);

// The processor time of this thread, in microseconds: on a shared machine
// the wall clock also counts the time other programs ran.
double ThreadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// The processor time of each single word: the median, the 99th percentile
// and the worst, in microseconds, over one pass.
void DecodeWordLatency(benchmark::State& state) {
    smart::Decoder decoder;
    if (!LoadDecoder(decoder, state)) return;
    const std::vector<std::u16string> words = BenchWords();
    std::vector<double> micros;
    micros.reserve(words.size());
    for (auto _ : state) {
        micros.clear();
        for (const auto& w : words) {
            const double start = ThreadMicros();
            benchmark::DoNotOptimize(decoder.Candidates(w, 5));
            micros.push_back(ThreadMicros() - start);
        }
    }
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double q) { return micros[std::min(micros.size() - 1, static_cast<std::size_t>(q * micros.size()))]; };
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
    state.counters["over_1ms"] = static_cast<double>(micros.end() - std::upper_bound(micros.begin(), micros.end(), 1000.0));
}
BENCHMARK(DecodeWordLatency)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The keyboard hook with smart typing on, under the SendInput engine, on the
// simulated desktop: the processor time of one letter's press (the matcher's
// erase-and-send, smart typing only notes the letter) and of the Space press
// that ends the word when the window has not decoded it yet (the decode, the
// erase, the new word and the Space sent again, all inside the hook). The
// median, the 99th percentile and the worst, in microseconds.
void HookWordEnd(benchmark::State& state) {
    smart::Decoder decoder;
    if (!LoadDecoder(decoder, state)) return;
    const std::vector<std::u16string> words = BenchWords();
    HookSession().options.record.OutputEngine = 1;
    HookSession().options.smartTyping = true;
    smart::UseDecoder(decoder);
    InstallKeyboardHook();
    sim::Press(sim::kScanScrollLock);
    sim::Release(sim::kScanScrollLock);
    std::vector<double> letters, ends;
    for (auto _ : state) {
        letters.clear();
        ends.clear();
        for (const auto& w : words) {
            sim::SetAppText(u"");
            sim::ClearEvents();
            for (char16_t c : w) {
                const std::uint32_t scan = sim::ScanCodeFor(c);
                double start = ThreadMicros();
                sim::Press(scan);
                letters.push_back(ThreadMicros() - start);
                sim::Release(scan);
            }
            const double start = ThreadMicros();
            sim::Press(sim::kScanSpace);
            ends.push_back(ThreadMicros() - start);
            sim::Release(sim::kScanSpace);
        }
    }
    RemoveKeyboardHook();
    HookSession().options.smartTyping = false;
    smart::Reset(HookSession());
    for (auto* v : {&letters, &ends}) std::sort(v->begin(), v->end());
    const auto at = [](const std::vector<double>& v, double q) {
        return v[std::min(v.size() - 1, static_cast<std::size_t>(q * v.size()))];
    };
    state.counters["letter_p50_us"] = at(letters, 0.5);
    state.counters["letter_p99_us"] = at(letters, 0.99);
    state.counters["letter_max_us"] = letters.back();
    state.counters["end_p50_us"] = at(ends, 0.5);
    state.counters["end_p99_us"] = at(ends, 0.99);
    state.counters["end_max_us"] = ends.back();
}
BENCHMARK(HookWordEnd)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
