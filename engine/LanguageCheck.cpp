/*
 * Turns the state left by the last language file load into readable findings. The loader's report
 * supplies the lines it dropped or changed, while RuleTable itself is searched for repeated keys,
 * keys that typing cannot reach and Sinhala characters that nothing produces. Both must come from
 * the same load, so LoadLanguageFile has to run first. The order of the checks is the order of the
 * findings.
 */
#include "engine/LanguageCheck.h"

#include <cstdio>
#include <map>
#include <set>

#include "engine/Global.h"
#include "engine/LanguageFile.h"
#include "base/Utf8.h"

namespace {

bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

std::string Quote(const std::u16string& text) {
    std::string out(1, '"');
    out += Utf16ToUtf8(text);
    out += '"';
    return out;
}

std::string CodePoint(char16_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return std::string(buf) + " (" + Utf16ToUtf8(std::u16string(1, c)) + ")";
}

// The assigned characters of the Sinhala block, and those modern writing
// does without (candrabindu, the vocalic L letters and signs, the Lith
// digits, kunddaliya).
bool IsAssignedSinhala(char16_t c) {
    return (c >= 0x0D81 && c <= 0x0D83) || (c >= 0x0D85 && c <= 0x0D96) || (c >= 0x0D9A && c <= 0x0DB1) ||
           (c >= 0x0DB3 && c <= 0x0DBB) || c == 0x0DBD || (c >= 0x0DC0 && c <= 0x0DC6) || c == 0x0DCA ||
           (c >= 0x0DCF && c <= 0x0DD4) || c == 0x0DD6 || (c >= 0x0DD8 && c <= 0x0DDF) ||
           (c >= 0x0DE6 && c <= 0x0DEF) || (c >= 0x0DF2 && c <= 0x0DF4);
}
bool IsRarelyUsed(char16_t c) {
    return c == 0x0D81 || c == 0x0D8F || c == 0x0D90 || c == 0x0DDF || c == 0x0DF3 || (c >= 0x0DE6 && c <= 0x0DEF) ||
           c == 0x0DF4;
}

}  // namespace

// Looks at the first unit alone, so a key such as "a1" counts here although the full check lists
// it as unreachable.
bool HasTypeableRule() {
    for (const auto& rule : RuleTable)
        if (!rule.Latin.empty() && IsLetter(rule.Latin[0])) return true;
    return false;
}

LanguageFileCheck CheckLoadedLanguageFile() {
    using Kind = LanguageFileFinding::Kind;
    const LanguageFileReport& report = LastLanguageFileReport();
    LanguageFileCheck check;
    const auto add = [&](Kind kind, const std::string& text) { check.findings.push_back({kind, text}); };

    if (!report.headerIsEx)
        add(Kind::Format, "line 1 is the header and no \"ex\" line: it is consumed, and " + Quote(report.headerLine) +
                              " neither sets the consonant suffix nor becomes a rule");
    // Each separator ends one section, so three of them are needed before the exceptions in
    // section 3 can begin.
    if (report.separators < 3)
        add(Kind::Format, "only " + std::to_string(report.separators) +
                              " \"<end>,<end>\" separators: sections 0 to 3 need three");
    for (auto line : report.emptyKeyLines)
        add(Kind::Format, "line " + std::to_string(line) + ": a rule without a key is skipped");
    for (auto line : report.ignoredLines)
        add(Kind::Format, "line " + std::to_string(line) + ": after the fourth separator, ignored");
    for (const auto& v : report.undecodableValues)
        add(Kind::Format, "line " + std::to_string(v.line) + ": value " + Quote(v.value) + " of key " + Quote(v.key) +
                              " holds a piece that is no number; it becomes U+0000");

    // The map holds each key once, in sorted order, which fixes the order of the findings below
    // and serves the prefix lookups. The loader reports every ordered pair of equal keys, hence n
    // * (n - 1): three entries make 6.
    std::map<std::u16string, int> counts;
    for (const auto& rule : RuleTable) ++counts[rule.Latin];
    for (const auto& [key, n] : counts)
        if (n > 1)
            add(Kind::Duplicate, "key " + Quote(key) + " is defined " + std::to_string(n) +
                                     " times: the program shows " + std::to_string(n * (n - 1)) +
                                     " error boxes at every start, and only the last is used");

    // Prefixes already reported, so that several keys sharing one missing prefix give a single
    // finding.
    std::set<std::u16string> vanishing;
    for (const auto& [key, n] : counts) {
        bool typeable = true;
        for (char16_t c : key) typeable = typeable && IsLetter(c);
        if (!typeable) {
            add(Kind::Unreachable,
                "key " + Quote(key) + " holds a character that is no letter A-Z or a-z: no typing reaches it");
            // A key reported as unreachable skips the remaining tests; its prefixes would matter
            // only if it could be typed.
            continue;
        }
        if (key.find_first_of(u"xX") != std::u16string::npos) {
            add(Kind::Unreachable,
                "key " + Quote(key) + " holds x or X: that key types the joiner and never reaches the rules");
            continue;
        }
        // Tests the proper prefixes from two letters up: for "abcd" these are "ab" and "abc". A
        // prefix that is itself a key is passed over before the insert, so the set holds missing
        // ones only.
        for (std::size_t len = 2; len < key.size(); ++len) {
            const std::u16string prefix = key.substr(0, len);
            if (counts.count(prefix) || !vanishing.insert(prefix).second) continue;
            add(Kind::Unreachable, "no key " + Quote(prefix) + ", but " + Quote(key) + " begins with it: typing " +
                                       Quote(prefix) +
                                       " and then a letter that continues no key loses the letters after the last "
                                       "key matched");
        }
    }

    // The loader stores an exception with the consonant key in Latin and the vowel-sign key,
    // undecoded, in Sinhala. That is why e.Sinhala is compared with v.Latin. Both halves must be
    // found, or the exception excludes no combination.
    for (const auto& e : report.exceptions) {
        bool names = false;
        for (const auto& c : report.consonants) names = names || c.Latin == e.Latin;
        bool sign = false;
        for (const auto& v : report.vowelSigns) sign = sign || v.Latin == e.Sinhala;
        if (!names || !sign)
            add(Kind::Format,
                "exception " + Quote(e.Latin) + ", " + Quote(e.Sinhala) + " names no consonant and vowel sign pair");
    }

    // Collects single code units rather than whole outputs, so a vowel sign counts as produced
    // when it occurs only inside a consonant combination. Rules whose key cannot be typed add
    // nothing.
    std::set<char16_t> produced;
    for (const auto& rule : RuleTable) {
        bool typeable = rule.Latin.find_first_of(u"xX") == std::u16string::npos;
        for (char16_t c : rule.Latin) typeable = typeable && IsLetter(c);
        if (typeable) produced.insert(rule.Sinhala.begin(), rule.Sinhala.end());
    }
    std::string missing;
    for (char16_t c = 0x0D80; c <= 0x0DFF; ++c) {
        // Rare characters go to their own list and cause no finding; the others are gathered into
        // one Coverage finding after the loop.
        if (!IsAssignedSinhala(c) || produced.count(c)) continue;
        (IsRarelyUsed(c) ? check.rarelyUsedMissing : missing).append(" ").append(CodePoint(c));
    }
    if (!missing.empty()) add(Kind::Coverage, "no key sequence produces:" + missing);
    return check;
}
