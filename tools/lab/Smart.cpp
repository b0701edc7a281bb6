#include "tools/lab/Smart.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/Lexicon.h"
#include "engine/SmartDecoder.h"
#include "engine/Utf8.h"

namespace lab {

namespace {

bool ReadWhole(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
    return true;
}

bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The resident memory of this process in kB (Linux), 0 when unknown.
long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

}  // namespace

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

int SmartLines(const std::vector<std::string>& args, const SmartOptions& options, std::istream& in,
               std::ostream& out, std::ostream& log) {
    smart::Decoder decoder;
    const long rssBefore = ResidentKb();
    const auto start = std::chrono::steady_clock::now();
    std::string bytes, error;
    if (!ReadWhole(options.lexicon, bytes)) {
        log << "kvlab: cannot read the lexicon " << options.lexicon << "; typing strictly\n";
    } else if (!decoder.LoadLexicon(std::move(bytes), error)) {
        log << "kvlab: " << options.lexicon << ": " << error << "; typing strictly\n";
    }
    if (options.stats) {
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        log << "lexicon: " << decoder.LexiconWordCount() << " words, read and checked in " << ms << " ms; decoder holds "
            << decoder.MemoryBytes() / 1024 << " kB; resident memory grew by " << (ResidentKb() - rssBefore)
            << " kB\n";
    }

    const std::size_t count = options.top == 0 ? 1 : options.top;
    const auto answer = [&](const std::string& line) {
        const std::u16string text = Utf8ToUtf16(line);
        std::u16string result, previous;
        std::size_t i = 0;
        while (i < text.size()) {
            std::size_t j = i;
            if (IsLetter(text[i])) {
                while (j < text.size() && IsLetter(text[j])) ++j;
                const auto found = decoder.Candidates(std::u16string_view(text).substr(i, j - i), previous, count);
                for (std::size_t k = 0; k < found.size(); ++k) result += (k ? u"|" : u"") + found[k].text;
                previous = found.empty() ? u"" : found[0].text;
            } else {
                while (j < text.size() && !IsLetter(text[j])) ++j;
                const std::u16string_view gap = std::u16string_view(text).substr(i, j - i);
                result += gap;
                if (gap.find_first_not_of(u' ') != std::u16string_view::npos) previous.clear();
            }
            i = j;
        }
        out << Utf16ToUtf8(result) << '\n';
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
