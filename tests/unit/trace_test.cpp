// The trace keeps the last events with their times, only when asked for, and
// keeps what the user typed only when asked for that too.
#include <string>

#include "base/Trace.h"
#include "platform/platform.h"
#include "tests/unit/TestSupport.h"

namespace {

class Trace : public testing_support::FreshDesktop {
protected:
    void SetUp() override {
        FreshDesktop::SetUp();
        // Microseconds derived from the simulated tick count, so advancing time by 2 ms shows as
        // exactly 2000 us.
        trace::SetClock([] { return std::uint64_t{platform::TickCount()} * 1000; });
    }
    // The trace's state is global and outlives a test, so recording, kept events and the clock are
    // all reset here.
    void TearDown() override {
        trace::Enable(false);
        trace::Clear();
        trace::SetClock(nullptr);
        FreshDesktop::TearDown();
    }
};

// Each dumped event ends in one line feed, so this equals the number of events kept.
int Lines(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

TEST_F(Trace, OffByDefaultAndLettersMaskedUnlessAsked) {
    trace::Clear();
    trace::Note(trace::Event::KeyDown, 'K');
    EXPECT_EQ(trace::Dump(), "");  // off: nothing kept

    trace::Enable(true);
    // The letter is dumped as *, and the offered text below is reduced to its length, 2.
    trace::Note(trace::Event::KeyDown, 'K', 0);
    sim::AdvanceTime(2);
    trace::Note(trace::Event::KeyDown, 0x20, 0, 35);  // Space shows
    trace::Note(trace::Event::Offered, 0, 0, 2, u"\u0D9A\u0DCF");
    EXPECT_EQ(trace::Dump(),
              "0 us  key down  vk *  flags 0\n"
              "2000 us  key down  vk 20  flags 0  35 ms after it was made\n"
              "2000 us  offered on the clipboard  2\n");

    // Times start again from 0 us after this, although the simulated clock already stands 2 ms
    // further on.
    trace::Clear();
    trace::Enable(true, true);
    trace::Note(trace::Event::KeyDown, 'K', 0x10);
    trace::Note(trace::Event::Offered, 0, 0, 2, u"\u0D9A\u0DCF");
    // කා as UTF-8
    EXPECT_EQ(trace::Dump(),
              "0 us  key down  vk 4B  flags 10\n"
              "0 us  offered on the clipboard  2  \"\xE0\xB6\x9A\xE0\xB7\x8F\"\n");
}

TEST_F(Trace, TheRingKeepsTheLastEvents) {
    trace::Clear();
    trace::Enable(true);
    // Each event carries its index as its number: of 10000 events 8192 stay, so the oldest left is
    // 10000 - 8192 = 1808.
    for (int i = 0; i < 10000; ++i) trace::Note(trace::Event::Offered, 0, 0, i);
    const std::string dump = trace::Dump();
    EXPECT_EQ(Lines(dump), 8192);
    EXPECT_EQ(dump.rfind("0 us  offered on the clipboard  1808\n", 0), 0u);  // the oldest kept
    EXPECT_NE(dump.find("offered on the clipboard  9999\n"), std::string::npos);
}

}  // namespace
