/*
 * Records events in a fixed ring, where a new event replaces the oldest once it is full, and turns
 * them into text on request. The ring has no lock, so Dump and Clear must not run while another
 * thread may still call Note. The letters setting acts twice: Note uses it to decide whether text
 * is stored, and Dump to decide whether a character key's code is shown, so it must stay unchanged
 * until the dump is made.
 */
#include "base/Trace.h"

#include <array>
#include <atomic>

#include <chrono>

#include "base/Utf8.h"

namespace trace {
namespace {

constexpr std::size_t kRingSize = 8192;
constexpr std::size_t kTextKept = 8;  // characters of a text kept with letters on

// The text lies inside the record, so storing it allocates nothing. Slots are reused without
// clearing the text, and only its first textLength characters belong to the event.
struct Record {
    std::uint64_t micros = 0;
    Event event = Event::KeyDown;
    std::uint8_t textLength = 0;
    std::uint16_t vk = 0;
    std::uint32_t flags = 0;
    std::int32_t count = 0;
    char16_t text[kTextKept] = {};
};

// Set once by start-up, before the hook's thread starts.
bool gLetters = false;

std::uint64_t SteadyMicroseconds() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}
Clock gClock = SteadyMicroseconds;

// Written on the hook's thread only; dumped at the end, after it has ended.
struct Ring {
    std::array<Record, kRingSize> records;
    // The slot the coming note fills; count grows up to kRingSize and stays there.
    std::size_t next = 0;
    std::size_t count = 0;
};
Ring& R() {
    static Ring ring;
    return ring;
}

const char* Name(Event event) {
    switch (event) {
        case Event::KeyDown: return "key down";
        case Event::KeyUp: return "key up";
        case Event::KeyOurs: return "ours back";
        case Event::Swallowed: return "swallowed";
        case Event::Passed: return "passed";
        case Event::Held: return "held behind our output";
        case Event::Released: return "held keys released";
        case Event::SentKey: return "sent key";
        case Event::Offered: return "offered on the clipboard";
        case Event::ClipboardRead: return "clipboard read";
        case Event::ClipboardReadByAnother: return "clipboard read by another program";
        case Event::ClipboardTimer: return "clipboard timer";
        case Event::QueueState: return "queue state";
        case Event::WordEnd: return "word end";
        case Event::Failure: return "FAILURE";
        case Event::HookSetAgain: return "hooks set again";
        case Event::Mouse: return "mouse";
    }
    return "?";
}

bool IsKey(Event event) {
    return event == Event::KeyDown || event == Event::KeyUp || event == Event::KeyOurs || event == Event::SentKey;
}

// A letter, a digit or a mark key: what a user types. The rest (Space,
// Return, Backspace, Shift, arrows, F-keys, Scroll Lock) is shown.
bool TypesCharacter(std::uint32_t vk) {
    return (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z') || (vk >= 0x60 && vk <= 0x6F) ||
           (vk >= 0xBA && vk <= 0xC0) || (vk >= 0xDB && vk <= 0xDF) || vk == 0xE2;
}

std::string Hex(std::uint32_t value) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // Runs at least once, so 0 gives "0". For 0x1B the B comes first and the 1 is put before it,
    // with no leading zeros.
    do {
        out.insert(out.begin(), digits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    return out;
}

}  // namespace

void Enable(bool on, bool letters) {
    gLetters = letters;
    detail::enabled = on;
}

void Note(Event event, std::uint32_t vk, std::uint32_t flags, std::int32_t count, std::u16string_view text) {
    if (!Enabled()) return;
    Ring& ring = R();
    Record& r = ring.records[ring.next];
    r.micros = gClock();
    r.event = event;
    r.vk = static_cast<std::uint16_t>(vk);
    r.flags = flags;
    r.count = count;
    // The slot may still hold an older event's length, and Dump would print that event's text.
    r.textLength = 0;
    if (gLetters) {
        const std::size_t kept = text.size() < kTextKept ? text.size() : kTextKept;
        for (std::size_t i = 0; i < kept; ++i) r.text[i] = text[i];
        r.textLength = static_cast<std::uint8_t>(kept);
    }
    ring.next = (ring.next + 1) % kRingSize;
    if (ring.count < kRingSize) ++ring.count;
}

std::string Dump() {
    const Ring& ring = R();
    std::string out;
    // With 3 events and next at 3 this is slot 0. In a full ring with next at 100 it is slot 100,
    // the oldest and the next to be replaced. Adding kRingSize first keeps the unsigned difference
    // from going below zero.
    const std::size_t first = (ring.next + kRingSize - ring.count) % kRingSize;
    const std::uint64_t start = ring.count > 0 ? ring.records[first].micros : 0;
    for (std::size_t i = 0; i < ring.count; ++i) {
        const Record& r = ring.records[(first + i) % kRingSize];
        out += std::to_string(r.micros - start) + " us  " + Name(r.event);
        if (IsKey(r.event)) {
            out += "  vk ";
            // With letters off, the A key shows as "*" while Shift still shows as 10.
            out += !gLetters && TypesCharacter(r.vk) ? std::string("*") : Hex(r.vk);
            out += "  flags " + Hex(r.flags);
            // The unit of count depends on the event: microseconds for a key sent, milliseconds
            // for the other key events, where 0 is left out.
            if (r.event == Event::SentKey) out += "  " + std::to_string(r.count) + " us in the call";
            else if (r.count != 0) out += "  " + std::to_string(r.count) + " ms after it was made";
        } else if (r.count != 0 || r.event == Event::QueueState || r.event == Event::WordEnd) {
            // For a queue state or a word end, 0 is a number like the others and is printed;
            // elsewhere it is left out.
            out += "  " + std::to_string(r.count);
        }
        if (r.textLength > 0) out += "  \"" + Utf16ToUtf8(std::u16string(r.text, r.textLength)) + "\"";
        out += '\n';
    }
    return out;
}

std::uint64_t Now() { return gClock(); }

// Dump subtracts the first time from the later ones, so the clock should change only while the
// ring is empty.
void SetClock(Clock clock) { gClock = clock != nullptr ? clock : SteadyMicroseconds; }

// The old records stay in memory but are out of Dump's reach; the clock and the switches keep
// their values.
void Clear() {
    R().next = 0;
    R().count = 0;
}

}  // namespace trace
