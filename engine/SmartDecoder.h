// Smart typing: ranked Sinhala words for romanized letters typed ad hoc
// (`gedara`, `yanawa`, `hondyi`), from a compiled lexicon, the rule table and
// the user's own choices. Portable: no OS calls, no global typing state touched.
//
// How it ranks: the words filed under the typed letters' consonant skeleton
// (SmartSpelling.h) are scored by how closely the letters spell them (a
// weighted alignment) plus a prior from their frequency and sources. The
// rules' own result gets a small bonus when it is a word vouched for by more
// than the OCR word list (so a word typed by the rules comes first unless the
// letters plainly mean a far commoner word: `oya` is ඔයා, though the rules
// give ඔය), and a larger one when the letters mark vowel length or case as
// the rules do (`kaLaa`). A word the user chose for exactly these letters
// rises above the words nobody chose, one chosen for other letters a little;
// one chosen for these letters right after the same word before (this
// session) rises above everything. When no whole word fits well, a word with
// a particle written onto it is tried (යාළුවා + ටත් for `yaluwatath`); when nothing fits well, a
// guess built with the rules leads, so the answer is never empty, but a guess
// with bare consonants inside (`klbla` read as ක්ල්බ්ල) sinks below words.
//
// The text so far moves the ranking towards the writer: a writer who leaves
// out the short a inside words pays less for each one left out (`mma gedra
// ynwa`), one who types them all more; a writer of spoken Sinhala gets its
// words (එයා, මගෙ), a formal one the formal words (එය, මගේ), the formal
// verb endings (කළෙමි, ගියහ) counting as formal words; a lone ya or yi right
// after a word is the written copula (ගියේ ය); for a formal writer the
// written texts' counts choose between spellings of one word (කළ over
// කළා, පළ over පල); and a reviewed
// table knows a few words by the word before them (එක after a noun, ඒක
// after a verb), over the writer's style, and there a word of that table chosen after the other kind
// of word counts as not chosen. All of it is in one function, Candidates,
// with every number in RankWeights and AlignWeights.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Loans.h"
#include "engine/SmartSpelling.h"

namespace smart {

// The compiled lexicon's file name, beside the language file.
inline constexpr char16_t kLexiconFileName[] = u"sinhala.lex";

struct Candidate {
    std::u16string text;  // Sinhala
    float score = 0;      // higher is better; comparable within one call only
};

// The words typed before this one, oldest first: what the program replaced
// or kept since the last break (a click, a window change, a caret key). The
// decoder reads how this person writes from them.
struct TypedWord {
    std::u16string latin;  // the letters as typed
    std::u16string word;   // the Sinhala the word became
};
// A word the user chose from the candidates: Sinhala, or the letters kept in
// Latin (an English word); the letters typed for it as stored (lower case
// a-z, empty when not known); and the times it was chosen for them.
struct UserChoice {
    std::u16string word;
    std::string letters;
    std::uint32_t count = 0;
};

struct Context {
    std::u16string_view previousWord;  // the Sinhala word right before, when only a space lies between
    std::span<const TypedWord> before;  // the text so far, oldest first
};

// The ranking's weights; the defaults are fitted on real ad hoc text (by
// tools/smart/fit.py). Every candidate's score is a sum of these terms (see
// Rank in SmartDecoder.cpp): the alignment cost of its letters, less a prior.
struct RankWeights {
    // A lexicon word's prior.
    float frequency = 0.062f;  // per frequency step (8 steps per doubling of the count)
    float common = 1.25f;  // a word of the reviewed everyday list
    float commonClass = 0.35f;  // per doubling of an everyday word's frequency class
    float commonBase = 13.0f;  // ... counted from this many doublings (a class of 10,000)
    float ocr = 1.65f;  // a word of the OCR word list
    float hunspell = 0.75f;  // a stem of the spelling dictionary
    float hunspellForm = 0.6f;  // a form made by the spelling dictionary's affix rules
    // A word the user chose for other letters than those typed: userWord,
    // and userCount per doubling of the times chosen. Fitted on a simulated
    // user who picks the meant word whenever it is offered but not first: a
    // larger bonus lets a word chosen for some letters take over other
    // letters it fits less well.
    float userWord = 2.0f;
    float userCount = 1.0f;
    // A word chosen for exactly the letters typed: pickedLetters (in place of
    // userWord), and pickedCount per doubling of the times chosen for them;
    // its alignment cost counts at most pickedCostCap (the user said the
    // letters mean it), and a Latin word kept as typed scores as a word of
    // that cost with no prior. pickedLetters lifts such a word above any word
    // nobody chose; pickedCount is large, so that of two words chosen for the
    // same letters the one chosen more often comes first against most
    // differences of fit (the simulated user does best with 8 to 10). Where
    // the word before calls for the other word of the after-word table (ඒක
    // after a verb), a word of that table keeps only pickedAgainstTable of
    // its user bonus: a pick made after a noun does not turn the other kind
    // of context.
    float pickedLetters = 30.0f;
    float pickedCount = 8.0f;
    float pickedCostCap = 8.0f;
    float pickedAgainstTable = 0.0f;
    // The word chosen last for these letters right after this same word
    // before, this session: it beats every other word, the table and other
    // picks included (above the most any other word can score: a prior,
    // pickedLetters, pickedCount for a million choices, the context).
    float pickedAfter = 250.0f;
    // The rules' result, when it is a word vouched for beyond the OCR list;
    // ... when the letters mark vowel length or a letter's case as the rules
    // do (kalaa, kaLa); and how far above the best other word it may rise.
    float strictBonus = 0.25f;
    float strictMarkedBonus = 1.0f;
    float strictLead = 1.0f;
    // The rules' guess for letters no word fits: it scores this much, less
    // guessBare for each bare consonant inside it (ක්ල්බ්ල, a row of them,
    // is no word anyone writes); the strict result scores strictBelowGuess
    // less than the guess.
    float guessFloor = -1.625f;
    float guessBare = 2.125f;
    float strictBelowGuess = 0.5f;
    // The guess made with the short a put back between consonant letters
    // (kalabala for klbla) scores vowelsBackBelow less than a guess would.
    float vowelsBackBelow = 4.0f;
    // When no whole word scores particleBelow, a word with a particle written
    // on (ඔයාද) is tried; it scores `particle` less than its word.
    float particleBelow = -1.75f;
    float particle = 0.75f;
    // The predicate noun made from a word ending in ක් (දිවයිනක් ->
    // දිවයිනකි) for letters ending in ki scores `predicate` less than the
    // word's prior less its own alignment cost (a formal writer's bonus for
    // the ending -කි comes on top).
    float predicate = 2.5f;
    // Following the writer. writerDrop: how far the cost of a dropped vowel
    // moves between a writer who types every vowel and one who drops them
    // all (both ways from the cost with no evidence); writerEvidence: the
    // vowels' worth of evidence that counts as much as the starting guess of
    // half dropped. writerStyle: a spoken or formal word's bonus for a writer
    // whose earlier words are all spoken; formalStyle, the same for a writer
    // whose earlier words (and formal verb endings) are all formal. afterWord:
    // a word the reviewed table expects after the word before. copula: the
    // copula ය or යි for a lone ya or yi right after a word. formalGrammar:
    // what the copula or a formal verb ending on an earlier word counts for
    // as evidence of the written register, in style words.
    float writerDrop = 2.25f;
    float writerEvidence = 4.0f;
    float writerStyle = 1.0f;
    float formalStyle = 2.5f;
    float afterWord = 0.5f;
    float copula = 3.0f;
    float formalGrammar = 2.0f;
    // What a word ending in a short ෙ or ො (the spoken spelling of a final
    // ේ or ෝ) loses for a writer whose earlier words are all formal.
    float formalLongFinal = 1.0f;
    // For a writer whose earlier words are formal, the written texts choose
    // between spellings of one word (the final vowel's length, ල or ළ, න
    // or ණ) among the words scoring within writtenReach of the best: an
    // everyday word's gain is log2(1 + 2^writtenShift * written count /
    // count), its log count with the written texts' count mixed in less its
    // log count; each variant loses `written` times the writer's style for
    // its gain below the best variant's. writtenShift is log2 of the
    // everyday words' counts added up over the written texts' words
    // (484,465,000 / 63,131): the two mixed in equal parts.
    float written = 0.5f;
    float writtenShift = 13.0f;
    float writtenReach = 4.0f;
    // An English loan whose English spelling the letters are (`phone` ෆෝන්):
    // `loan` for the commonest class, loanClass less per class after it, and
    // loanSinhalaToo less when the letters also spell a common Sinhala word
    // as chat types it.
    float loan = 5.0f;
    float loanClass = 0.25f;
    float loanSinhalaToo = 6.0f;
    std::uint32_t writerWords = 24;  // the latest words of the text so far that are read
    std::uint32_t maxEvaluated = 400;  // words scored per skeleton at most
};

class Decoder {
public:
    Decoder();
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Takes a compiled lexicon file's bytes. On a truncated, empty or damaged
    // file returns false with a readable reason in `error`; the decoder then
    // has no lexicon and answers with the strict rules' result only.
    bool LoadLexicon(std::string bytes, std::string& error);
    bool HasLexicon() const;
    // The English loans, found by their English spelling as typed (the loans
    // list's bytes); a list with problems keeps the lines it could read.
    LoanParseReport LoadLoans(std::string_view bytes);

    // The user's choices, all of them (replacing those held before): they
    // rank high, highest for the letters they were chosen for. The session's
    // picks (AddPick) of words no longer among them are forgotten.
    void SetUserWords(std::vector<UserChoice> choices);
    // One pick as it is made: it counts once more for its letters at once,
    // and for the rest of the session it is the word for these letters
    // right after `previous` (the word before it, when only a space lies
    // between; empty: none). Kept in memory only, a bounded number.
    void AddPick(std::u16string_view word, std::u16string_view letters, std::u16string_view previous);

    // Ranked candidates for the letters of one word as typed, best first, at
    // most `maxCount`. Never empty for non-empty letters: a word the lexicon
    // lacks still gets the rules' best guess. The context (the text so far)
    // moves the ranking towards how this writer writes. Uses the loaded rule
    // table.
    std::vector<Candidate> Candidates(std::u16string_view latin, const Context& context,
                                      std::size_t maxCount) const;
    std::vector<Candidate> Candidates(std::u16string_view latin, std::size_t maxCount) const {
        return Candidates(latin, Context{}, maxCount);
    }
    // Whether the text is a word of the loaded lexicon.
    bool IsLexiconWord(std::u16string_view text) const;
    // The words in the lexicon, and the bytes the decoder holds.
    std::size_t LexiconWordCount() const;
    std::size_t MemoryBytes() const;

    // For tuning: the ranking's and the alignment's weights.
    void SetWeights(const RankWeights& rank, const AlignWeights& align);
    const RankWeights& RankWeightsInUse() const;
    const AlignWeights& AlignWeightsInUse() const;

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace smart
