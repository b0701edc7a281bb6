/*
 * Compiles word lists into lexicon files and answers romanized lines with Sinhala words from a
 * decoder. A run loads the lexicon and the loans, applies the weight settings, then takes the
 * lines one at a time: each is cut into letter runs and gaps, the runs go to the decoder with the
 * words before them, and the gaps are copied through. When a file of meant sentences is given,
 * each answered line is compared with its partner there and missed words are taught to the
 * decoder, so the order of the lines can change later answers.
 */
#include "tools/lab/Smart.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/Lexicon.h"
#include "engine/SmartDecoder.h"
#include "base/Utf8.h"
#include "input/UserWords.h"

namespace lab {

namespace {

// Opens at the end so that tellg gives the size, then rewinds and reads in one go. An empty file
// succeeds with empty bytes; a failed open or a short read returns false.
bool ReadWhole(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    bytes.assign(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    return static_cast<bool>(in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())));
}

bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsJoiner(char16_t c) { return c == u'\u200D' || c == u'\u200C'; }

// The Sinhala letters of a text (the joiners and everything else left out).
std::u16string SinhalaLetters(std::u16string_view text) {
    // Each character of this block is a single code unit, so no surrogate pairs arise. Spellings
    // that differ only in joiners or punctuation come out equal, which learn relies on.
    std::u16string out;
    for (const char16_t c : text)
        if (c >= 0x0D80 && c <= 0x0DFF) out += c;
    return out;
}

// Gives at least one part: "a||b" split on '|' gives a, an empty part and b, and an empty text
// gives one empty part, so front() on the result is valid. The parts are views into `text`, which
// must outlive them.
std::vector<std::u16string_view> SplitOn(std::u16string_view text, char16_t by) {
    std::vector<std::u16string_view> parts;
    std::size_t i = 0;
    for (;;) {
        const std::size_t j = text.find(by, i);
        parts.push_back(text.substr(i, j == std::u16string_view::npos ? std::u16string_view::npos : j - i));
        if (j == std::u16string_view::npos) return parts;
        i = j + 1;
    }
}

// The words (runs between spaces) of a line, empty ones left out.
std::vector<std::u16string_view> Words(std::u16string_view line) {
    std::vector<std::u16string_view> words;
    for (const std::u16string_view w : SplitOn(line, u' '))
        if (!w.empty()) words.push_back(w);
    return words;
}

// The resident memory of this process in kB (Linux), 0 when unknown.
long ResidentKb() {
    // Without /proc the open fails, getline fails at once and 0 is returned. The rfind at position
    // 0 is a prefix test, and + 6 skips "VmRSS:"; atol passes over blanks and stops at the unit.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// The weights by name.
std::vector<std::pair<const char*, float*>> WeightNames(smart::RankWeights& rank, smart::AlignWeights& align) {
    // The pointers lead into the caller's two structs, which must outlive the list. Setting and
    // printing weights both go through this list, so they share the same names.
    return {
        {"frequency", &rank.frequency}, {"common", &rank.common}, {"commonClass", &rank.commonClass},
        {"commonBase", &rank.commonBase}, {"ocr", &rank.ocr}, {"hunspell", &rank.hunspell},
        {"hunspellForm", &rank.hunspellForm}, {"userWord", &rank.userWord}, {"userCount", &rank.userCount},
        {"strictBonus", &rank.strictBonus}, {"strictMarkedBonus", &rank.strictMarkedBonus},
        {"strictLead", &rank.strictLead}, {"guessFloor", &rank.guessFloor}, {"guessBare", &rank.guessBare},
        {"strictBelowGuess", &rank.strictBelowGuess}, {"vowelsBackBelow", &rank.vowelsBackBelow}, {"particleBelow", &rank.particleBelow},
        {"particle", &rank.particle}, {"writerDrop", &rank.writerDrop}, {"writerEvidence", &rank.writerEvidence},
        {"writerStyle", &rank.writerStyle}, {"formalStyle", &rank.formalStyle}, {"afterWord", &rank.afterWord},
        {"copula", &rank.copula}, {"formalGrammar", &rank.formalGrammar}, {"formalLongFinal", &rank.formalLongFinal},
        {"written", &rank.written}, {"writtenShift", &rank.writtenShift},
        {"writtenReach", &rank.writtenReach}, {"predicate", &rank.predicate}, {"pickedLetters", &rank.pickedLetters},
        {"pickedCount", &rank.pickedCount},
        {"pickedCostCap", &rank.pickedCostCap}, {"pickedAgainstTable", &rank.pickedAgainstTable},
        {"pickedAfter", &rank.pickedAfter},
        {"loan", &rank.loan}, {"loanClass", &rank.loanClass}, {"loanSinhalaToo", &rank.loanSinhalaToo},
        {"insertVowel", &align.insertVowel}, {"insertH", &align.insertH}, {"insertOther", &align.insertOther},
        {"dropInherent", &align.dropInherent}, {"dropInherentFinal", &align.dropInherentFinal},
        {"inherentLong", &align.inherentLong}, {"dropASign", &align.dropASign}, {"dropSign", &align.dropSign},
        {"dropLongSign", &align.dropLongSign}, {"shortForLong", &align.shortForLong},
        {"finalShortForLong", &align.finalShortForLong}, {"vowelShortForLong", &align.vowelShortForLong},
        {"geminate", &align.geminate}, {"retroflex", &align.retroflex}, {"dropConsonant", &align.dropConsonant},
        {"otherInherent", &align.otherInherent}, {"finalOtherInherent", &align.finalOtherInherent},
        {"dropA", &align.dropA}, {"dropYa", &align.dropYa}, {"viramaA", &align.viramaA},
        {"viramaVowel", &align.viramaVowel},
    };
}

// Applies NAME=VALUE settings to the decoder's weights; false on an unknown name.
bool ApplyWeights(smart::Decoder& decoder, const std::vector<std::string>& settings, std::ostream& log) {
    // Works on copies and hands them over only at the end, so an unknown name leaves the decoder's
    // weights as they were. When a name is set twice the later value wins.
    smart::RankWeights rank = decoder.RankWeightsInUse();
    smart::AlignWeights align = decoder.AlignWeightsInUse();
    const auto names = WeightNames(rank, align);
    for (const std::string& setting : settings) {
        // For "frequency=1.5" eq is 9 and the value starts at 10. Without '=' the name is the
        // whole setting, found stays false and the setting is refused.
        const std::size_t eq = setting.find('=');
        const std::string name = setting.substr(0, eq);
        bool found = false;
        // These two are whole numbers and cannot sit in the float list. Base 0 lets stoul read
        // 0x40 as 64, and 010 as octal 8.
        if (eq != std::string::npos && (name == "maxEvaluated" || name == "writerWords")) {
            (name == "maxEvaluated" ? rank.maxEvaluated : rank.writerWords) =
                static_cast<std::uint32_t>(std::stoul(setting.substr(eq + 1), nullptr, 0));
            found = true;
        }
        for (const auto& [n, at] : names) {
            if (eq != std::string::npos && name == n) {
                *at = std::stof(setting.substr(eq + 1));
                found = true;
            }
        }
        if (!found) {
            log << "kvlab: unknown weight setting '" << setting << "'\n";
            return false;
        }
    }
    decoder.SetWeights(rank, align);
    return true;
}

}  // namespace

// The output is opened only after the list has compiled, so an unreadable or refused list leaves
// an existing lexicon file untouched.
int CompileLexiconFile(const std::string& wordList, const std::string& output, std::ostream& log) {
    std::string list;
    if (!ReadWhole(wordList, list)) {
        log << "kvlab: cannot read " << wordList << '\n';
        return 1;
    }
    std::string file, error;
    smart::CompileReport report;
    if (!smart::CompileLexicon(list, file, report, error)) {
        log << "kvlab: " << wordList << ": " << error << '\n';
        return 1;
    }
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    // Flushing first brings out write errors that could otherwise stay hidden until the
    // destructor. A failed open is caught here too, as the stream is then already in a failed
    // state.
    if (!out.flush()) {
        log << "kvlab: cannot write " << output << '\n';
        return 1;
    }
    log << output << ": " << report.words << " words, " << report.keys << " skeletons, " << report.postings
        << " entries, " << file.size() << " bytes";
    if (report.skipped) {
        log << "; " << report.skipped << " lines skipped (not Sinhala or too long), e.g. line";
        for (const std::size_t l : report.skippedLines) log << ' ' << l;
    }
    log << '\n';
    return 0;
}

// Returns 1 when the file of meant sentences cannot be opened and 2 on an unknown weight name;
// otherwise 0.
int SmartLines(const std::vector<std::string>& args, const SmartOptions& options, std::istream& in,
               std::ostream& out, std::ostream& log) {
    smart::Decoder decoder;
    // Both starting values are taken before loading, so the --stats figures cover the loans as
    // well as the lexicon.
    const long rssBefore = ResidentKb();
    const auto start = std::chrono::steady_clock::now();
    std::string bytes, error;
    if (!ReadWhole(options.lexicon, bytes)) {
        log << "kvlab: cannot read the lexicon " << options.lexicon << "; typing strictly\n";
    } else if (!decoder.LoadLexicon(std::move(bytes), error)) {
        log << "kvlab: " << options.lexicon << ": " << error << "; typing strictly\n";
    }
    // The English loans, beside the lexicon as the program has them.
    const std::size_t slash = options.lexicon.find_last_of("/\\");
    // Keeps the slash: build/lexicon/sinhala.lex gives build/lexicon/loans.txt, and a bare
    // sinhala.lex gives loans.txt in the current directory. If that file cannot be read the loans
    // are left out without a message.
    const std::string loans =
        (slash == std::string::npos ? std::string() : options.lexicon.substr(0, slash + 1)) + "loans.txt";
    if (std::string list; ReadWhole(loans, list)) decoder.LoadLoans(list);
    if (!ApplyWeights(decoder, options.weights, log)) return 2;
    if (options.printWeights) {
        smart::RankWeights rank = decoder.RankWeightsInUse();
        smart::AlignWeights align = decoder.AlignWeightsInUse();
        for (const auto& [name, at] : WeightNames(rank, align)) out << name << '=' << *at << '\n';
        return 0;
    }
    if (options.stats) {
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        log << "lexicon: " << decoder.LexiconWordCount() << " words, read and checked in " << ms << " ms; decoder holds "
            << decoder.MemoryBytes() / 1024 << " kB; resident memory grew by " << (ResidentKb() - rssBefore)
            << " kB\n";
    }

    std::ifstream meant;
    if (!options.learnFrom.empty()) {
        meant.open(options.learnFrom, std::ios::binary);
        if (!meant) {
            log << "kvlab: cannot read " << options.learnFrom << '\n';
            return 1;
        }
    }
    smart::UserWords learned;
    constexpr std::size_t kShown = 5;  // the candidates a user sees
    // Teaches the meant words that were among a line's candidates but not first.
    const auto learn = [&](const std::u16string& line, const std::u16string& answered, const std::string& meantLine) {
        // The gaps stand unchanged in `answered`, so splitting both at spaces pairs each typed
        // word with its candidates. Words returns views, so the converted meant line needs a named
        // variable to stay alive.
        const auto letters = Words(line);
        const auto typed = Words(answered);
        const std::u16string wanted = Utf8ToUtf16(meantLine);
        const auto want = Words(wanted);
        if (typed.size() != want.size() || letters.size() != typed.size()) return;  // no telling which word is which
        bool changed = false;
        for (std::size_t w = 0; w < typed.size(); ++w) {
            const std::u16string goal = SinhalaLetters(want[w]);
            const auto choices = SplitOn(typed[w], u'|');
            // Starts at 1 because choice 0 was the answer given, and stops at the five a user
            // would see even when --top asked for more. A meant word without Sinhala letters
            // teaches nothing.
            for (std::size_t k = 1; k < choices.size() && k < kShown && !goal.empty(); ++k) {
                if (SinhalaLetters(choices[k]) != goal) continue;
                // The candidate itself, as the bar offers it.
                std::u16string_view choice = choices[k];
                while (!choice.empty() && (choice.front() < 0x0D80 || choice.front() > 0x0DFF)) choice.remove_prefix(1);
                // Punctuation after a word clings to its last candidate: with two candidates,
                // "amma." is offered as the first, '|', the second and the dot, which must go
                // before the pick is stored. A final U+200D is kept.
                while (!choice.empty() && (choice.back() < 0x0D80 || choice.back() > 0x0DFF) && choice.back() != u'\u200D')
                    choice.remove_suffix(1);
                std::u16string typedLetters;
                for (const char16_t c : letters[w])
                    if (IsLetter(c)) typedLetters += c;
                // The word before, as the program had it when the letters
                // were typed (its first candidate), when only a space lies
                // between.
                std::u16string_view previous;
                // Letters on both sides of the break mean that only spaces came between: in "amma,
                // gedara" the comma ends the first word, so previous stays empty.
                if (w > 0 && IsLetter(letters[w - 1].back()) && IsLetter(letters[w].front())) {
                    previous = SplitOn(typed[w - 1], u'|').front();
                    if (previous.empty() || !IsLetter(letters[w - 1].front())) previous = {};
                }
                if (learned.Add(choice, typedLetters)) {
                    decoder.AddPick(choice, typedLetters, previous);
                    changed = true;
                }
                break;
            }
        }
        // Done once, after all words of the line, and only if Add accepted something.
        if (changed) decoder.SetUserWords(learned.Choices());  // as the program hands them over later
    };

    // With --learn and no --top the decoder is asked for five candidates while one is printed;
    // learn needs the others to see what a user could have picked.
    const std::size_t count = std::max<std::size_t>(options.top == 0 ? 1 : options.top, meant.is_open() ? kShown : 0);
    const std::size_t printed = options.top == 0 ? 1 : options.top;
    std::vector<smart::TypedWord> textSoFar;  // as the program keeps the words since the last break
    const auto answer = [&](const std::string& line) {
        const std::u16string text = Utf8ToUtf16(line);
        std::u16string result, offered, previous;  // offered: the line with every word's candidates
        std::u16string scored;  // --scores: the word being answered, its gap still to come
        // Only File carries words over from one line to the next.
        if (options.writer != SmartOptions::Writer::File) textSoFar.clear();
        std::size_t i = 0;
        while (i < text.size()) {
            std::size_t j = i;
            if (IsLetter(text[i])) {
                // A word's letters; a joiner between two of them (pasted text
                // such as awash\u200Dya) does not end the word and is left out.
                std::u16string letters;
                // Joiners are skipped only if a letter follows. Otherwise j stays at the first
                // joiner, which then opens the gap and is copied through.
                for (;;) {
                    while (j < text.size() && IsLetter(text[j])) letters += text[j++];
                    std::size_t k = j;
                    while (k < text.size() && IsJoiner(text[k])) ++k;
                    if (k == j || k == text.size() || !IsLetter(text[k])) break;
                    j = k;
                }
                std::vector<std::u16string> found;
                smart::Context context{previous, {}};
                // Set before the word itself is appended below, so a word is not part of its own
                // context.
                if (options.writer != SmartOptions::Writer::None) context.before = textSoFar;
                // Each candidate adds its own leading tab, so the GAP field sits empty between two
                // tabs until the gap is known.
                std::u16string row = letters + u"\t";
                for (auto& c : decoder.Candidates(letters, context, count)) {
                    if (options.scores && found.size() < printed) {
                        row += u'\t' + c.text + u'\t';
                        for (const char ch : std::to_string(c.score)) row += static_cast<char16_t>(ch);
                    }
                    found.push_back(std::move(c.text));
                }
                if (options.scores) {
                    // A row is written only when the next word starts, because its gap is read
                    // after it; the last row goes out after the loop.
                    if (!scored.empty()) out << Utf16ToUtf8(scored) << '\n';
                    scored = std::move(row);
                }
                for (std::size_t k = 0; k < found.size(); ++k) {
                    if (k > 0) offered += u'|';
                    offered += found[k];
                    if (k >= printed) continue;
                    if (k > 0) result += u'|';
                    result += found[k];
                }
                previous = found.empty() ? u"" : found[0];
                if (options.writer != SmartOptions::Writer::None) {
                    constexpr std::size_t kKept = 64;  // as the program keeps them
                    if (textSoFar.size() == kKept) textSoFar.erase(textSoFar.begin());
                    textSoFar.push_back({letters, previous});
                }
            } else {
                while (j < text.size() && !IsLetter(text[j])) ++j;
                const std::u16string_view gap = std::u16string_view(text).substr(i, j - i);
                result += gap;
                offered += gap;
                // Text before the first word of a line has no row to join, so it does not appear
                // with --scores.
                if (options.scores && !scored.empty()) {
                    const std::size_t at = scored.find(u'\t');
                    std::u16string spaced(gap);
                    std::replace(spaced.begin(), spaced.end(), u'\t', u' ');
                    scored.insert(at + 1, spaced);
                }
                // Spaces leave the previous word standing; other text, such as a comma, clears it.
                // The words in textSoFar are kept either way.
                if (gap.find_first_not_of(u' ') != std::u16string_view::npos) previous.clear();
            }
            i = j;
        }
        if (options.scores) {
            if (!scored.empty()) out << Utf16ToUtf8(scored) << '\n';
            out << '\n';
        } else {
            out << Utf16ToUtf8(result) << '\n';
        }
        std::string meantLine;
        // Taught after the line is printed, so a pick can change later lines only. One meant line
        // is read per input line; once they run out, teaching stops.
        if (meant && std::getline(meant, meantLine)) learn(text, offered, meantLine);
    };
    if (!args.empty()) {
        std::string line;
        for (const auto& a : args) line += (line.empty() ? "" : " ") + a;
        answer(line);
        return 0;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        answer(line);
    }
    return 0;
}

}  // namespace lab
