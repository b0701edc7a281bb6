#include "input/SmartTyping.h"

#include <algorithm>

#include "engine/Global.h"
#include "engine/StrictTyping.h"
#include "input/TypingState.h"
#include "input/Settings.h"
#include "input/UserFiles.h"

namespace smart {

namespace {

// What smart typing keeps beside the word: the bar, the user's words and
// where candidates come from and notes go.
struct State {
    std::vector<std::u16string> barWords;
    bool barInUse = false;
    bool learnedChanged = false;
    UserWords store;
    CandidateSource source;
    UserWordsSink learned;
    PickSink picked;
    void (*notify)() = nullptr;
    FileJobRunner fileJobs;
    // Counts the changes of the word source (a new source, learned words
    // handed on, a pick): candidates decoded before the last are stale in
    // every session.
    std::uint64_t sourceVersion = 1;
};

State& S() {
    static State state;
    return state;
}

// Candidates decoded so far are stale: the word source ranks differently now.
void SourceChanged() { ++S().sourceVersion; }

constexpr std::uint32_t kVkSpace = 32;
constexpr std::size_t kMaxTrail = 256;

bool IsSinhalaWord(const std::u16string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char16_t c) {
        return (c >= 0x0D80 && c <= 0x0DFF) || c == 0x200C || c == 0x200D;
    });
}

void Notify() {
    if (S().notify != nullptr) S().notify();
}


// A new word starts with the next letter; what was sent so far is no part of it.
void StartAfresh(WordSession& w) {
    w.word = Word{};
    w.trail.clear();
    w.trailValid = true;
}

bool Contains(const std::vector<std::u16string>& words, const std::u16string& word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}


// A word that ended (replaced or kept), for the text so far.
void NoteTyped(WordSession& w, const std::u16string& latin, const std::u16string& word) {
    constexpr std::size_t kKept = 64;  // the latest words say enough about the writer
    std::vector<TypedWord>& text = w.textSoFar;
    if (text.size() == kKept) text.erase(text.begin());
    text.push_back({latin, word});
}

// Whether a word of the source is the letters as typed, kept in Latin.
bool IsTheLetters(const std::u16string& word, const std::u16string& latin) {
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
    return word.size() == latin.size() &&
           std::equal(word.begin(), word.end(), latin.begin(), [&](char16_t a, char16_t b) { return lower(a) == lower(b); });
}

// The list for the letters, in the word source's order (a word the user
// chose ranks first there): its Sinhala words, and the letters as typed
// where it ranks them (an English word the user chose); the rules' own text
// among them (last of the Sinhala words when the source did not rank it),
// so that one pick always puts it back; and the letters as typed, in Latin,
// last unless ranked before.
std::vector<std::u16string> Decode(const WordSession& w, const std::u16string& latin,
                                   const std::u16string& previous) {
    State& s = S();
    const Context context{previous, w.textSoFar};
    std::vector<std::u16string> words;
    std::vector<Candidate> found;
    if (s.source) {
        try {
            found = s.source(latin, context, kMaxCandidates);
        } catch (...) {
            found.clear();  // no candidates: the word stays as typed
        }
    }
    std::size_t sinhala = 0;
    for (Candidate& c : found) {
        // Only Sinhala words replace what the rules gave, each once; or the
        // letters as typed.
        if (IsTheLetters(c.text, latin)) {
            if (!Contains(words, latin)) words.push_back(latin);
            continue;
        }
        if (!IsSinhalaWord(c.text) || Contains(words, c.text) || sinhala == kMaxCandidates) continue;
        words.push_back(std::move(c.text));
        ++sinhala;
    }
    const std::u16string strict = StrictTyping(latin);
    if (IsSinhalaWord(strict) && !Contains(words, strict)) {
        if (sinhala == kMaxCandidates) {
            // In place of the last Sinhala word.
            const auto last = std::find_if(words.rbegin(), words.rend(), [&](const std::u16string& w) { return w != latin; });
            words.erase(std::next(last).base());
        }
        words.push_back(strict);
    }
    if (!Contains(words, latin)) words.push_back(latin);
    return words;
}

const std::vector<std::u16string>& CandidatesFor(WordSession& w, const std::u16string& latin,
                                                 const std::u16string& previous) {
    Ready& ready = w.ready;
    const std::size_t before = w.textSoFar.size();
    const std::uint64_t source = S().sourceVersion;
    if (!ready.valid || ready.source != source || ready.latin != latin || ready.previous != previous ||
        ready.before != before) {
        ready.words = Decode(w, latin, previous);
        ready.latin = latin;
        ready.previous = previous;
        ready.before = before;
        ready.source = source;
        ready.valid = true;
    }
    return ready.words;
}

// The word typed so far can be replaced: its letters and exactly what our
// keys put into the application for them are known.
bool WordReplaceable(const WordSession& w) {
    return w.word.open && w.word.usable && w.trailValid && !w.trail.empty();
}

// `count` characters of ours replaced by `text`.
WordEdit Replacement(std::size_t count, const std::u16string& text) {
    WordEdit edit;
    edit.erase = static_cast<std::int32_t>(count);
    edit.text = text;
    return edit;
}

// The key that ended the word goes again after the edit.
void AddKeyAgain(WordEdit& edit, const platform::KeyHookEvent& event, std::uint32_t virtualKey) {
    edit.keyAgain = event;
    edit.keyAgainVirtualKey = virtualKey;
}

// A pick's edit: while the user holds Ctrl (Ctrl+2 picks), the application
// must not see it, or Backspace would be Ctrl+Backspace, which erases whole
// words.
void LetGoOfCtrl(const TypingSession& session, WordEdit& edit) {
    edit.letGoOfLeftCtrl = session.leftCtrlDown;
    edit.letGoOfRightCtrl = session.rightCtrlDown;
}

// A pick: into the store, and to the word source at once, with the word
// before it, so that the next word typed already ranks it (the store's
// choices follow in Refresh).
void Learn(const std::u16string& word, const std::u16string& latin, const std::u16string& previous) {
    State& s = S();
    if (!s.store.Add(word, latin)) return;
    s.learnedChanged = true;
    if (s.picked) s.picked(word, latin, previous);
    SourceChanged();  // the choice comes first for these letters from now on
}

void ForgetReplacement(WordSession& w) { w.replaced = Replaced{}; }

// The store's words go to the word source; candidates computed before them
// are stale.
void HandOverLearnedWords() {
    State& s = S();
    if (s.learned) s.learned(s.store.Choices());
    SourceChanged();
}

}  // namespace

void SetWordSource(CandidateSource candidates, UserWordsSink learned, PickSink picked) {
    S().source = std::move(candidates);
    S().learned = std::move(learned);
    S().picked = std::move(picked);
    SourceChanged();
}

void UseDecoder(Decoder& decoder) {
    SetWordSource(
        [&decoder](std::u16string_view latin, const Context& context, std::size_t max) {
            return decoder.Candidates(latin, context, max);
        },
        [&decoder](std::vector<UserChoice> choices) { decoder.SetUserWords(std::move(choices)); },
        [&decoder](std::u16string_view word, std::u16string_view letters, std::u16string_view previous) {
            decoder.AddPick(word, letters, previous);
        });
}

void SetChangeNotifier(void (*notify)()) { S().notify = notify; }

void SetFileJobRunner(FileJobRunner runner) { S().fileJobs = std::move(runner); }

void RunFileJob(std::function<void()> job) {
    if (S().fileJobs) {
        S().fileJobs(std::move(job));
    } else {
        job();
    }
}

void OnLetter(TypingSession& session, std::u16string_view letters) {
    if (!session.options.smartTyping) return;
    WordSession& w = session.smart;
    ForgetReplacement(w);
    w.pickEnded = false;
    if (!w.word.open) {
        w.word.open = true;
        w.word.usable = true;
        w.word.latin.clear();
    }
    w.word.latin += letters;
    if (w.word.latin.size() > kMaxWordLetters) w.word.usable = false;
    Notify();
}

void OnJoiner(TypingSession& session) {
    if (!session.options.smartTyping) return;
    WordSession& w = session.smart;
    ForgetReplacement(w);
    w.pickEnded = false;
    w.word.open = true;
    w.word.usable = false;
    Notify();
}

namespace {

// The word as typed is done; the best candidate takes the place of what the
// rules gave. Returns the candidates, what the word now shows (`shown`) and,
// when that differs from the rules' text, the edit that replaces it.
struct Finished {
    bool replaceable = false;
    std::u16string latin, strict, shown, previous;
    std::vector<std::u16string> candidates;
    std::optional<WordEdit> replacement;
};

Finished FinishWord(WordSession& w) {
    Finished f;
    f.replaceable = WordReplaceable(w);
    f.latin = w.word.latin;
    f.strict = w.trail;
    const std::u16string previous = w.previousWord;
    f.previous = previous;
    ForgetReplacement(w);
    StartAfresh(w);
    w.previousWord.clear();
    Notify();  // the bar lists nothing now, or the replacement's candidates
    if (!f.replaceable) return f;

    f.candidates = CandidatesFor(w, f.latin, previous);
    const bool replaced = !f.candidates.empty() && f.candidates.front() != f.strict;
    f.shown = replaced ? f.candidates.front() : f.strict;
    if (replaced) f.replacement = Replacement(f.strict.size(), f.shown);
    NoteTyped(w, f.latin, f.shown);
    return f;
}

}  // namespace

std::optional<WordEdit> OnWordEnd(TypingSession& session, const platform::KeyHookEvent& event,
                                  std::uint32_t virtualKey, bool oneCharacter) {
    if (!session.options.smartTyping) return std::nullopt;
    WordSession& w = session.smart;
    const bool afterPick = std::exchange(w.pickEnded, false);
    const std::u16string picked = w.previousWord;
    Finished f = FinishWord(w);
    if (!f.replaceable) {
        // A word picked while it was typed ends here: a Space keeps it the
        // word before the next one.
        if (afterPick && virtualKey == kVkSpace) w.previousWord = picked;
        return std::nullopt;
    }
    if (f.replacement) AddKeyAgain(*f.replacement, event, virtualKey);
    if (virtualKey == kVkSpace) w.previousWord = f.shown;
    // Backspace and picks after the word only where the key left exactly one
    // character that stays where it was (not Enter or Tab, which may send or
    // move on).
    if (oneCharacter) {
        w.replaced.active = true;
        w.replaced.ended = true;
        w.replaced.latin = f.latin;
        w.replaced.shown = f.shown;
        w.replaced.previous = f.previous;
        w.replaced.candidates = f.candidates;
        w.replaced.endKey = event;
        w.replaced.endVirtualKey = virtualKey;
    }
    return f.replacement;
}

std::optional<WordEdit> OnLanguageOff(TypingSession& session) {
    if (!session.options.smartTyping) return std::nullopt;
    return FinishWord(session.smart).replacement;
}

BackspaceStep OnBackspace(TypingSession& session) {
    if (!session.options.smartTyping) return {};
    WordSession& w = session.smart;
    w.pickEnded = false;
    if (w.replaced.active && !w.replaced.ended) {
        // A word picked while it was typed is done: an ordinary Backspace.
        Break(session);
        return {};
    }
    if (w.replaced.active) {
        // Right after the word's end: the Backspace takes the ending key's
        // character back, as the user meant, and the word opens again as it
        // stands, with its candidates (the rules' text among them) to pick,
        // letters to add, or an end to type again. Nothing is learned.
        const Replaced before = w.replaced;
        ForgetReplacement(w);
        StartAfresh(w);
        // The word is no part of the text so far until it ends again.
        if (!w.textSoFar.empty() && w.textSoFar.back().latin == before.latin) w.textSoFar.pop_back();
        w.word.open = true;
        w.word.latin = before.latin;
        w.trail = before.shown;
        w.previousWord = before.previous;  // it still follows the same word
        Notify();
        return {BackspaceResult::Reopened, {}};
    }
    if (!WordReplaceable(w)) {
        Break(session);
        return {};
    }
    // Inside the word: the last letter typed goes. The application shows what
    // the rules give for the letters left, and only our own text of the word
    // is erased for it; the word's record of our text follows the edit.
    std::u16string latin = w.word.latin;
    latin.pop_back();
    StrictTypingEnd now = StrictTypingWithSyllable(latin);
    const std::u16string& before = w.trail;
    const std::size_t same = SharedStartLength(before, now.text);
    WordEdit edit = Replacement(before.size() - same, now.text.substr(same));
    ForgetReplacement(w);
    if (latin.empty()) {
        StartAfresh(w);
        session.syllable.letters.clear();
        session.syllable.pending = 0;
    } else {
        edit.wordGoesOn = true;
        w.word.latin = latin;
        session.syllable = std::move(now.syllable);
    }
    session.smileyHistory.clear();
    Notify();
    return {latin.empty() ? BackspaceResult::Emptied : BackspaceResult::Edited, std::move(edit)};
}

namespace {

// A pick marks its word and keeps the list as the bar showed it, in its
// order, until the next key of another kind: a second Ctrl+N picks by the
// same numbers (Ctrl+2 twice picks the same word).
std::optional<WordEdit> PickCandidate(TypingSession& session, std::size_t index) {
    if (!session.options.smartTyping || !session.sinhalaMode) return std::nullopt;
    WordSession& w = session.smart;
    WordEdit edit;
    if (WordReplaceable(w)) {
        const std::vector<std::u16string> candidates = CandidatesFor(w, w.word.latin, w.previousWord);
        if (index >= candidates.size()) return std::nullopt;
        const std::u16string strict = w.trail;
        const std::u16string choice = candidates[index];
        const std::u16string latin = w.word.latin;
        const std::u16string previous = w.previousWord;
        ForgetReplacement(w);
        StartAfresh(w);
        // The pick ends the syllable: the next letter starts a new word.
        session.syllable.letters.clear();
        session.syllable.pending = 0;
        if (choice != strict) {
            edit = Replacement(strict.size(), choice);
            LetGoOfCtrl(session, edit);
        }
        w.previousWord = choice;
        w.pickEnded = true;
        NoteTyped(w, latin, choice);
        Learn(choice, latin, previous);
        w.replaced.active = true;
        w.replaced.ended = false;
        w.replaced.picked = true;
        w.replaced.latin = latin;
        w.replaced.shown = choice;
        w.replaced.previous = previous;
        w.replaced.candidates = candidates;
        Notify();
        return edit;
    }
    if (w.replaced.active) {
        Replaced& before = w.replaced;
        if (index >= before.candidates.size()) return std::nullopt;
        const std::u16string choice = before.candidates[index];
        if (before.picked && choice == before.shown) return edit;  // picked already: nothing to change or learn again
        if (choice != before.shown) {
            edit = Replacement(before.shown.size() + (before.ended ? 1 : 0), choice);
            if (before.ended) AddKeyAgain(edit, before.endKey, before.endVirtualKey);
            LetGoOfCtrl(session, edit);
        }
        w.previousWord = !before.ended || before.endVirtualKey == kVkSpace ? choice : std::u16string();
        before.shown = choice;
        before.picked = true;
        if (!w.textSoFar.empty()) w.textSoFar.back().word = choice;
        const std::u16string latin = before.latin, previous = before.previous;
        Learn(choice, latin, previous);
        Notify();
        return edit;
    }
    return std::nullopt;
}

}  // namespace

std::optional<WordEdit> OnPickKey(TypingSession& session, std::uint32_t virtualKey) {
    if (!session.options.smartTyping || virtualKey < '1' || virtualKey >= '1' + kMaxListed) return std::nullopt;
    return PickCandidate(session, virtualKey - '1');
}

void NoteMousePress(TypingSession& session, bool onBar) { session.barPressSeen = onBar; }

std::optional<WordEdit> Pick(TypingSession& session, std::size_t index) {
    // Only right after a press the mouse hook saw on the bar: a click it
    // missed (its hook dropped by the system) may have moved the caret
    // anywhere, and so may one missed after keys it saw.
    if (!std::exchange(session.barPressSeen, false)) return std::nullopt;
    return PickCandidate(session, index);
}


void Break(TypingSession& session) {
    WordSession& w = session.smart;
    const bool hadSomething = w.word.open || w.replaced.active;
    ForgetReplacement(w);
    StartAfresh(w);
    w.previousWord.clear();
    w.pickEnded = false;
    w.textSoFar.clear();
    if (hadSomething) Notify();
}

void NoteSent(TypingSession& session, std::u16string_view text) {
    WordSession& w = session.smart;
    if (!session.options.smartTyping) return;
    w.trail += text;
    if (w.trail.size() > kMaxTrail) {
        w.trail.clear();
        w.trailValid = false;
    }
}

void NoteErased(TypingSession& session, std::int32_t count) {
    WordSession& w = session.smart;
    if (!session.options.smartTyping || count <= 0) return;
    if (static_cast<std::size_t>(count) > w.trail.size()) {
        // An erase reached text from before the word: the word is not ours alone.
        w.trail.clear();
        w.trailValid = false;
    } else {
        w.trail.erase(w.trail.size() - static_cast<std::size_t>(count));
    }
}

void Refresh(TypingSession& session) {
    State& s = S();
    WordSession& w = session.smart;
    if (s.learnedChanged) {
        s.learnedChanged = false;
        // The words as they are now, written wherever the runner writes files.
        RunFileJob([bytes = s.store.Serialize()] {
            try {
                platform::WriteFileBytes(UserFilePath(kUserWordsFile), bytes);
            } catch (...) {
                platform::BeepError();  // written again with the next learned word
            }
        });
        HandOverLearnedWords();
    }

    if (!session.options.smartTyping) {
        // The bar is the helper's again; its owner puts its text back.
        s.barInUse = false;
        s.barWords.clear();
        return;
    }
    std::vector<std::u16string> show;
    if (session.sinhalaMode) {
        if (w.word.open && w.word.usable) {
            show = CandidatesFor(w, w.word.latin, w.previousWord);
        } else if (w.replaced.active) {
            show = w.replaced.candidates;
        }
    }
    if (session.options.record.HelperEnabled == 1 && (!s.barInUse || show != s.barWords)) {
        s.barInUse = true;
        s.barWords = show;
        platform::SetHelperBarCandidates(show);
    }
}

const std::vector<std::u16string>& BarWords() { return S().barWords; }

UserWords& Store() { return S().store; }

void LoadUserWords() {
    State& s = S();
    try {
        s.store.Load();
    } catch (...) {
        s.store.Clear();  // unreadable: typing goes on without the user's words
    }
    s.learnedChanged = false;
    HandOverLearnedWords();
}

void ForgetUserWords() {
    State& s = S();
    s.store.Clear();
    s.learnedChanged = false;
    RunFileJob([] { platform::DeleteFileAt(UserFilePath(kUserWordsFile)); });
    HandOverLearnedWords();
}

void Reset(TypingSession& session) {
    S() = State{};
    session.smart = WordSession{};
    session.options.smartTyping = false;
}

}  // namespace smart
