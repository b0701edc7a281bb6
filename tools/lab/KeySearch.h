// Finding the shortest key sequence that leaves a given text.
#pragma once

#include <string>
#include <unordered_map>

namespace lab {

struct KeySearchResult {
    bool found = false;
    std::u16string keys;         // letters, 'x' for the joiner key, ' ' for Space
    std::size_t reachable = 0;   // how many leading code units some sequence reaches
};

// Searches over the matcher's states: what each key does in a state (the
// letters pending, the characters sent for them) is learnt once by typing it
// through the real hook on the simulated desktop, and cached for later texts.
class KeySearch {
public:
    KeySearchResult Find(const std::u16string& text);

private:
    struct Step {
        std::int32_t erase = 0;       // characters removed from the screen's end
        std::u16string output;        // then typed
        std::u16string buffer;        // letters pending afterwards
        std::int32_t pending = 0;     // characters the next exact match erases
    };
    const Step& Transition(const std::u16string& buffer, std::int32_t pending, char16_t key);
    std::unordered_map<std::u16string, Step> cache_;
};

}  // namespace lab
