// kvlab: the language-file lab. Types romanized text through the real engine
// on a simulated desktop, finds the keys for a Sinhala text, checks language
// files and prints the typing guide of one.
#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

#include "base/Utf8.h"
#include "tools/lab/Check.h"
#include "tools/lab/Guide.h"
#include "tools/lab/KeySearch.h"
#include "tools/lab/Smart.h"
#include "tools/lab/Typing.h"

namespace {

const char kUsage[] =
    "usage: kvlab [-f FILE] [--clipboard] type [--events] [LETTERS...]\n"
    "       kvlab [-f FILE] keys [TEXT...]\n"
    "       kvlab check [-v] [FILE]\n"
    "       kvlab [-f FILE] guide\n"
    "       kvlab [-f FILE] [-l LEXICON] smart [--top N] [--stats] [--learn MEANT]\n"
    "              [--writer line|file] [--set NAME=VALUE]... [--weights] [--scores]\n"
    "              [LETTERS...]\n"
    "       kvlab lexicon WORDS.TSV OUTPUT\n"
    "\n"
    "  type   prints (UTF-8) what typing LETTERS in Sinhala mode leaves in an\n"
    "         application: letters (capitals with Shift), Space, X or x for the\n"
    "         joiner; the arguments are typed with a Space between them.\n"
    "         --events also prints every synthesized key event.\n"
    "  keys   prints the shortest key sequence (letters, x for the joiner key,\n"
    "         Space) that leaves exactly TEXT (UTF-8), or says why there is none.\n"
    "  check  reports everything the loader would complain about or silently do\n"
    "         with FILE, and the Sinhala letters no key sequence produces; exits\n"
    "         non-zero on errors, prints nothing when the file is clean.\n"
    "  guide  prints the typing guide of the file as Markdown tables.\n"
    "  smart  answers romanized text typed ad hoc with Sinhala words: every run\n"
    "         of letters becomes the decoder's best word (--top N: up to N\n"
    "         candidates joined by '|'), everything else stays as typed (a\n"
    "         zero-width joiner between two letters is dropped, not a gap).\n"
    "         --stats reports the lexicon's load time and memory on stderr;\n"
    "         --set NAME=VALUE changes a weight of the ranking (for tuning),\n"
    "         --weights prints them all; --scores prints each word on a line:\n"
    "         LETTERS, the text up to the next word, then each candidate\n"
    "         and its score, tab-separated, and an empty line after each line;\n"
    "         --writer line runs each line as one writer's text (the words\n"
    "         before a word count as the text so far), --writer file the\n"
    "         whole input (the lines before count too);\n"
    "         --learn MEANT plays a user who means the sentences of the file\n"
    "         MEANT (one a line, Sinhala) and, after each line, picks every\n"
    "         meant word that was among the five candidates but not first,\n"
    "         teaching it as the program learns a pick.\n"
    "  lexicon  compiles a word list (WORD<TAB>COUNT<TAB>SOURCES[<TAB>WRITTEN])\n"
    "         into a lexicon file for smart typing.\n"
    "\n"
    "  -f FILE      the language file (default: code.txt in the current directory)\n"
    "  -l LEXICON   the lexicon (default: sinhala.lex in the current directory,\n"
    "               else build/lexicon/sinhala.lex)\n"
    "  --clipboard  type with the Clipboard engine instead of SendInput\n"
    "With no LETTERS or TEXT, type and keys answer each line of standard input\n"
    "with one line, each typed from a fresh state.\n";

// Tests by opening for reading, so a file that exists but may not be read counts as missing.
bool FileExists(const std::string& path) { return std::ifstream(path).good(); }

std::string JoinArgs(const std::vector<std::string>& args) {
    std::string line;
    for (const auto& a : args) line += (line.empty() ? "" : " ") + a;
    return line;
}

// Runs `answer` on the joined arguments, or on each line of standard input.
template <typename Answer>
int ForEachLine(const std::vector<std::string>& args, Answer answer) {
    // With arguments, standard input is not touched. Otherwise the statuses of the lines are ORed,
    // so one failure makes the exit status non-zero without stopping the lines after it.
    if (!args.empty()) return answer(JoinArgs(args));
    int status = 0;
    std::string line;
    while (std::getline(std::cin, line)) {
        // Drops the carriage return of a Windows line end, which would otherwise be taken as part
        // of the text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        status |= answer(line);
    }
    return status;
}

int Type(const std::vector<std::string>& args, bool events) {
    return ForEachLine(args, [&](const std::string& line) {
        // TypeLine has to run before DescribeEvents, which reports the events of the latest call.
        std::cout << Utf16ToUtf8(lab::TypeLine(Utf8ToUtf16(line))) << '\n';
        if (events) std::cout << lab::DescribeEvents();
        return 0;
    });
}

int Keys(const std::vector<std::string>& args) {
    // One search serves all lines, so the key transitions cached for one text are reused for the
    // next.
    lab::KeySearch search;
    return ForEachLine(args, [&](const std::string& line) {
        const std::u16string text = Utf8ToUtf16(line);
        lab::KeySearchResult found = search.Find(text);
        // Every answer is proven by typing it.
        if (found.found && lab::TypeLine(found.keys) != text) found.found = false;
        if (found.found) {
            std::cout << Utf16ToUtf8(found.keys) << '\n';
            return 0;
        }
        // An empty line keeps standard output at one line per text, so answers can be matched to
        // the input; the reason goes to standard error.
        std::cout << '\n';
        // The first code unit that no sequence got to, counted from 0. It is empty when
        // `reachable` covers the whole text but no sequence left exactly that text, and the
        // general message is then used.
        const std::u16string missing = found.reachable < text.size() ? text.substr(found.reachable, 1) : u"";
        char cp[16] = "";
        // The code unit 0x0D85 prints as U+0D85. A char16_t needs at most four hex digits, so six
        // characters and the terminator fit in cp.
        if (!missing.empty()) std::snprintf(cp, sizeof cp, "U+%04X", static_cast<unsigned>(missing[0]));
        std::cerr << "kvlab: \"" << line << "\" cannot be typed with this file: ";
        if (!missing.empty())
            std::cerr << "the character " << cp << " (" << Utf16ToUtf8(missing) << ") at position " << found.reachable
                      << " cannot be reached\n";
        else
            std::cerr << "no key sequence leaves exactly this text\n";
        return 1;
    });
}

// The command line as UTF-8 (on Windows the narrow argv is in the ANSI code
// page and would lose Sinhala text), with the console set to UTF-8.
std::vector<std::string> Arguments(int argc, char** argv) {
#ifdef _WIN32
    (void)argc;
    (void)argv;
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    // wchar_t is 16 bits wide on Windows, so the cast changes only the type through which the same
    // code units are read.
    for (int i = 0; i < count; ++i) args.push_back(Utf16ToUtf8(reinterpret_cast<const char16_t*>(wide[i])));
    // CommandLineToArgvW returns one block for the array and its strings, so a single LocalFree is
    // enough, and it must wait until the strings are converted.
    LocalFree(wide);
    return args;
#else
    return std::vector<std::string>(argv, argv + argc);
#endif
}

}  // namespace

// Parses the options, then runs one command. Exit status 1 means that an answer, a check or a file
// operation failed; 2 means wrong usage, an unknown weight or an exception caught below. The check
// and lexicon commands are handled before the language file is loaded here, while the others need
// it first.
int main(int argc, char** argv) {
    // Has to come before the first input or output on the standard streams.
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> argList = Arguments(argc, argv);
    // On Windows the list comes from the wide command line, so the count is taken from the list
    // and not from the parameter. Entry 0 is the program name, hence the loop from 1.
    argc = static_cast<int>(argList.size());
    std::string file = "code.txt";
    bool fileGiven = false;
    lab::SmartOptions smartOptions;
    bool clipboard = false, events = false, verbose = false;
    std::string command;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        // The chain depends on position: general options count only before the command, a
        // command's options only before its first argument. After that everything is text, so
        // `kvlab type mama --events` types --events as well. An option lacking its value falls
        // through too: a lone final -f becomes the command and ends in the usage text.
        const std::string a = argList[i];
        if (command.empty() && a == "-f" && i + 1 < argc) { file = argList[++i]; fileGiven = true; }
        else if (command.empty() && a == "-l" && i + 1 < argc) smartOptions.lexicon = argList[++i];
        else if (command.empty() && a == "--clipboard") clipboard = true;
        else if (command.empty() && (a == "-h" || a == "--help")) { std::cout << kUsage; return 0; }
        else if (command.empty()) command = a;
        else if (command == "type" && a == "--events" && args.empty()) events = true;
        else if (command == "check" && a == "-v" && args.empty()) verbose = true;
        else if (command == "smart" && a == "--top" && i + 1 < argc && args.empty()) smartOptions.top = std::stoul(argList[++i]);
        else if (command == "smart" && a == "--stats" && args.empty()) smartOptions.stats = true;
        else if (command == "smart" && a == "--learn" && i + 1 < argc && args.empty()) smartOptions.learnFrom = argList[++i];
        else if (command == "smart" && a == "--set" && i + 1 < argc && args.empty()) smartOptions.weights.push_back(argList[++i]);
        else if (command == "smart" && a == "--weights" && args.empty()) smartOptions.printWeights = true;
        else if (command == "smart" && a == "--scores" && args.empty()) smartOptions.scores = true;
        else if (command == "smart" && a == "--writer" && i + 1 < argc && args.empty()) {
            const std::string mode = argList[++i];
            // Other modes are refused here, so the choice below can take whatever is not "line" as
            // File.
            if (mode != "line" && mode != "file") {
                std::cerr << kUsage;
                return 2;
            }
            smartOptions.writer = mode == "line" ? lab::SmartOptions::Writer::Line : lab::SmartOptions::Writer::File;
        }
        else args.push_back(a);
    }
    try {
        if (command == "check") {
            // A file named after the command wins over one given with -f.
            const std::string target = args.empty() ? file : args[0];
            // A non-zero result is reduced to 1, because POSIX systems pass on only the low eight
            // bits of an exit status and 256 would look like success.
            return lab::CheckLanguageFile(Utf8ToUtf16(target), std::cout, verbose) == 0 ? 0 : 1;
        }
        if (command == "lexicon") {
            if (args.size() != 2) {
                std::cerr << kUsage;
                return 2;
            }
            return lab::CompileLexiconFile(args[0], args[1], std::cerr);
        }
        if (command == "smart") {
            // From the source tree the shipped files are found where the build puts them.
            if (!fileGiven && !FileExists(file) && FileExists("data/code.txt")) file = "data/code.txt";
            // The build's copy is chosen only if it exists and the current directory has no
            // sinhala.lex. When neither exists the plain name stays, and SmartLines reports it and
            // goes on without a lexicon. A path given with -l is left alone.
            if (smartOptions.lexicon.empty())
                smartOptions.lexicon = FileExists("sinhala.lex") || !FileExists("build/lexicon/sinhala.lex")
                                           ? "sinhala.lex"
                                           : "build/lexicon/sinhala.lex";
            lab::LoadLanguage(Utf8ToUtf16(file));
            return lab::SmartLines(args, smartOptions, std::cin, std::cout, std::cerr);
        }
        // Tested before loading, so a misspelt or absent command gives the usage text and not an
        // error about the language file.
        if (command != "type" && command != "keys" && command != "guide") {
            std::cerr << kUsage;
            return 2;
        }
        lab::LoadLanguage(Utf8ToUtf16(file));
        // Matters for keys as well as type, since Keys proves its answers by typing them.
        lab::SetClipboardEngine(clipboard);
        if (command == "type") return Type(args, events);
        if (command == "keys") return Keys(args);
        // Only guide can get here, as the other names have returned by now.
        std::cout << lab::TypingGuide();
        return 0;
    } catch (const std::exception& e) {
        // Receives what the loaders throw, and also the exception from a --set value that is not a
        // number.
        std::cerr << "kvlab: " << e.what() << '\n';
        return 2;
    }
}
