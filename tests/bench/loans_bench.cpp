// The loans table: parsing the shipped list (done once at start) and one
// lookup of the letters of a word as typed (done for every word).
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/Loans.h"

namespace {

std::string ShippedList() {
    std::ifstream in(KELVANE_SOURCE_DIR "/tools/lexicon/loans.txt", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void BM_LoansParse(benchmark::State& state) {
    const std::string list = ShippedList();
    for (auto _ : state) {
        smart::Loans loans;
        benchmark::DoNotOptimize(loans.Parse(list));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * list.size()));
}
BENCHMARK(BM_LoansParse)->Unit(benchmark::kMicrosecond);

void BM_LoansFind(benchmark::State& state) {
    smart::Loans loans;
    loans.Parse(ShippedList());
    // Loans and Sinhala typed ad hoc, as a chat line mixes them.
    const std::u16string words[] = {u"mata", u"phone", u"eka", u"denna", u"Office", u"yanawa",
                                    u"thanx", u"gedara", u"meeting", u"kohomada"};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(loans.Find(words[i]));
        i = (i + 1) % std::size(words);
    }
    state.counters["bytes"] = static_cast<double>(loans.MemoryBytes());
}
BENCHMARK(BM_LoansFind);

}  // namespace
