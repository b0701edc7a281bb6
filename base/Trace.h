// The trace: what the hook saw and did and what went out to the system, in a fixed ring of the last events
// with their times, for finding a lost, late or garbled key on a user's
// machine. Off unless asked for (the program's /trace switch); when off, a
// note costs one test of a flag. Nothing of it leaves memory unless the
// program is asked to write it (at its end, to the file the switch names).
//
// It is a typing tool's trace: the keys' letters and the text sent are kept
// only when the user asks for them (/trace-letters); otherwise a letter or
// digit key shows as '*' and a text by its length alone.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace trace {

enum class Event : std::uint8_t {
    KeyDown,          // a key the hook was given: its virtual key and flags, and the
                      // milliseconds since the system made it (count)
    KeyUp,
    KeyOurs,          // an event of ours come back through the hook
    Swallowed,        // the hook kept the key (its edit goes out instead)
    Passed,           // the hook let the key through
    Held,             // the key waits behind our output going out
    Released,         // keys held behind our output join the queue
    SentKey,          // one key event of ours handed to the system: its virtual key and flags, the
                      // microseconds the system kept us in the call, a Unicode key's character
    Offered,          // text of ours put on the clipboard for a paste (count: characters)
    ClipboardRead,    // the clipboard reports our offer read
    ClipboardReadByAnother,  // another program read the clipboard and let go of it
    ClipboardTimer,   // the clipboard's wait ran out
    QueueState,       // the output queue moved to a state (count: the state's number)
    WordEnd,          // a word ended (count: the reason's number)
    Failure,          // a step or an edit failed and was dropped
    HookSetAgain,     // the watchdog set the hooks again
    Mouse,            // a mouse button the hook saw
};

namespace detail {
inline std::atomic<bool> enabled{false};
}

// On or off; off by default. `letters`: keep the letters typed and the text sent.
void Enable(bool on, bool letters = false);
// Callers on the hook's path test this first, so that a trace that is off
// costs them a load and a branch.
inline bool Enabled() { return detail::enabled.load(std::memory_order_relaxed); }

// The trace's clock now, in microseconds.
std::uint64_t Now();

// Notes an event. `vk` and `flags` for keys, `count` for the rest; `text`
// (our text, or the key's character) is kept only with letters on.
void Note(Event event, std::uint32_t vk = 0, std::uint32_t flags = 0, std::int32_t count = 0,
          std::u16string_view text = {});

// The ring as text, oldest first: one event a line with its time in
// microseconds since the first one kept.
std::string Dump();
// Empties the ring (the tests' fresh start).
void Clear();
// The clock the times come from, in microseconds (null: the steady clock,
// which is the performance counter on Windows); tests give the simulated one.
using Clock = std::uint64_t (*)();
void SetClock(Clock clock);

}  // namespace trace
