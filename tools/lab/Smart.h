// The smart typing decoder in the lab: compiling a word list into a lexicon
// file, and answering romanized sentences with Sinhala words.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace lab {

// Compiles WORDS.TSV into a lexicon file; a summary goes to `log`.
// Returns 0, or 1 when the list cannot be read or compiled.
int CompileLexiconFile(const std::string& wordList, const std::string& output, std::ostream& log);

struct SmartOptions {
    std::string lexicon;   // the lexicon file
    std::size_t top = 0;   // 0: the best word; otherwise up to this many, joined by '|'
    bool stats = false;    // load time and memory on standard error
    std::vector<std::string> weights;  // NAME=VALUE settings of the ranking's weights, for tuning
    // A file of the sentences meant, one a line: a user who, after each
    // sentence, picks the meant word wherever it was among the five
    // candidates but not first, and so teaches it as the program learns.
    std::string learnFrom;
    // Runs the input as one writer's text: each word's context is the words
    // before it on its line (Line) or in the whole input (File), as the
    // program keeps the words typed since the last break.
    enum class Writer { None, Line, File } writer = Writer::None;
    bool printWeights = false;  // prints the weights in force, NAME=VALUE, and does nothing else
    // Prints every word on a line of its own instead of the sentences:
    // LETTERS<TAB>GAP<TAB>WORD<TAB>SCORE..., GAP the text up to the next
    // word (tabs as spaces), the candidates best first with their scores,
    // and an empty line after each sentence: for tools that rank again.
    bool scores = false;
};

// Answers each sentence (the joined arguments, or each line of standard
// input) with one line: every run of letters replaced by its best Sinhala
// word (or its candidates), everything else as typed. The language file must
// be loaded. A lexicon that cannot be loaded is reported on `log` and the
// words are typed strictly.
int SmartLines(const std::vector<std::string>& args, const SmartOptions& options, std::istream& in,
               std::ostream& out, std::ostream& log);

}  // namespace lab
