// Smart typing: romanized Sinhala typed ad hoc becomes the word the user
// meant, at the end of each word.
//
// Letters still appear as the strict rules give them. While a word is typed
// the helper bar lists its candidates (best first, numbered). At the end of
// the word (Space, Enter, Tab, a mark or a digit) the best candidate replaces
// what the rules gave, through the same erase-and-send path, and then the
// ending key reaches the application: the hook swallows the key press and
// sends it again, marked as ours, after the replacement. Where the rules'
// text is already the best candidate nothing changes.
//
// The list holds the decoder's words, the rules' own text (always, so that
// one pick puts it back) and, last, the letters as typed in Latin (an English
// word). Right after a word's end, Backspace takes the ending key's character
// back and opens the word again as it stands: its list is up again, and the
// user picks, adds letters or ends it again. Inside a word, Backspace takes
// the last letter back: the application shows what the rules give for the
// letters left (only the word's own text is erased for it) and the word goes
// on. Ctrl+1 to Ctrl+6 pick a candidate by its number while a list is up,
// during the word or right after it (the list stays up until the next key,
// in the order shown: a pick only puts its word in place, so a second pick
// goes by the same numbers); a click on a candidate in the bar does the same. Only a picked word is
// learned: the store (UserWords) keeps it with its letters, and the word
// source ranks it first for them from then on; for the rest of the session
// it also knows the word before the pick, so that a word whose use depends
// on the word before is learned for that context. Nothing else the user
// types is kept, and Backspace teaches nothing.
//
// Smart typing decides and sends nothing itself: each step that changes the
// application's text gives back a WordEdit, which the typing step puts into
// the key's edit (KeyStep.h), as it does the matcher's edits.
//
// Decoding happens between key events, never in the window: each change posts
// a note (see SetChangeNotifier) to the hook's own thread, whose message loop
// then calls Refresh, which computes the candidates for the letters typed so
// far, hands the list to the bar (the window paints it later) and hands
// learned words to the file job runner. At the end of a word the hook uses
// those candidates when they are for the same letters, and decodes at once
// otherwise (tens of microseconds).
//
// Everything here runs on the hook's thread, which owns the typing state; the
// program's window only paints and writes files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/SmartDecoder.h"
#include "input/UserWords.h"
#include "platform/platform.h"

struct TypingSession;

namespace smart {

// Sinhala words in a list at most; the letters as typed come after them.
inline constexpr std::size_t kMaxCandidates = 5;
inline constexpr std::size_t kMaxListed = kMaxCandidates + 1;
// Longer runs of letters are no word anyone types; they are left as typed.
inline constexpr std::size_t kMaxWordLetters = 32;

using CandidateSource =
    std::function<std::vector<Candidate>(std::u16string_view latin, const Context& context, std::size_t max)>;
// The store's choices, all of them (at start-up, after picks, after Forget).
using UserWordsSink = std::function<void(std::vector<UserChoice> choices)>;
// One pick, as it is made: the word, the letters typed for it and the word
// before it (empty: none, or more than a space between).
using PickSink = std::function<void(std::u16string_view word, std::u16string_view letters, std::u16string_view previous)>;

// Where candidates come from and where learned words go: the lexicon decoder
// in the program (UseDecoder), a stand-in in tests. The source ranks the
// user's choices; the list is offered in its order.
void SetWordSource(CandidateSource candidates, UserWordsSink learned, PickSink picked = nullptr);
void UseDecoder(Decoder& decoder);

// Called whenever the word, its candidates or the learned words changed; the
// program posts a message to its window and calls Refresh from there. Must
// not do window work itself. Null: nobody is told.
void SetChangeNotifier(void (*notify)());

// Runs a job that writes or deletes the user's words file. The program hands
// it to another thread, so that no file is written on the hook's thread;
// jobs must run in the order given. Null (the default): each job runs at once.
using FileJobRunner = std::function<void(std::function<void()> job)>;
void SetFileJobRunner(FileJobRunner runner);
// Hands `job` to the runner (or runs it at once without one). The program's
// other files written on the hook's thread (the options file) go this way too.
void RunFileJob(std::function<void()> job);

// ---- the keyboard hook, in Sinhala mode (each does nothing with the option off) ----
// Each works on the typing session it is given: the word is its `smart`, the
// option its `options.smartTyping`.

// What smart typing asks of the application's text, in this order: a Ctrl
// the user holds (for a pick) let go, so that the application sees no
// Ctrl+Backspace; `erase` characters of our own text before the caret
// erased; `text` sent in their place (as key presses, should the engine
// refuse it, so that an erased word is never lost); the key that ended the
// word sent again, marked as ours, with Shift as the user holds it; the Ctrl
// pressed again. An empty edit changes nothing.
struct WordEdit {
    std::int32_t erase = 0;
    std::u16string text;
    std::optional<platform::KeyHookEvent> keyAgain;  // as the system gave it
    std::uint32_t keyAgainVirtualKey = 0;            // its virtual key, when the event names none
    bool letGoOfLeftCtrl = false, letGoOfRightCtrl = false;
    // The word goes on after the edit: its record of our text follows it,
    // as it follows the matcher's edits. Otherwise the edit belongs to a
    // word already done, and the next word's record starts after it.
    bool wordGoesOn = false;
};

// A letter key's text, after the matcher sent what the rules give for it.
void OnLetter(TypingSession& session, std::u16string_view letters);
// The joiner key: the user types the rules' own scheme; the word stays as typed.
void OnJoiner(TypingSession& session);
// A key press that ends the word and types characters of its own (Space,
// Enter, Tab, a mark, a digit; `oneCharacter`: exactly one, which stays
// where it was). An edit: the word is replaced and the key goes again after
// it; the hook swallows the press.
std::optional<WordEdit> OnWordEnd(TypingSession& session, const platform::KeyHookEvent& event,
                                  std::uint32_t virtualKey, bool oneCharacter);
// Backspace pressed, and what became of the word.
enum class BackspaceResult {
    Ends,      // an ordinary Backspace: it goes to the application, the word ends
    Reopened,  // right after a word's end: it goes to the application and takes
               // the ending character; the word is open again
    Edited,    // inside the word: its last letter is taken back by the edit (the
               // hook swallows the key); the syllable state is set for the letters left
    Emptied,   // the same, and no letter is left: the word is gone
};
struct BackspaceStep {
    BackspaceResult result = BackspaceResult::Ends;
    WordEdit edit;  // Edited and Emptied only
};
BackspaceStep OnBackspace(TypingSession& session);
// Sinhala mode goes off: the word ends as at a Space; the edit is its
// replacement, which goes first.
std::optional<WordEdit> OnLanguageOff(TypingSession& session);
// A key pressed with Ctrl held (not Alt). An edit (perhaps empty): it picked
// a candidate; the hook swallows the key.
std::optional<WordEdit> OnPickKey(TypingSession& session, std::uint32_t virtualKey);
// Anything else that ends the syllable or moves the caret (another key, a
// click, a window or language change, a shortcut): the word is left as typed,
// and there is nothing to undo or pick any more.
void Break(TypingSession& session);

// ---- the typing step ----
// What the key's edit puts into the application and takes out of it, for the
// word being typed (a WordEdit of a finished word is not reported).
void NoteSent(TypingSession& session, std::u16string_view text);
void NoteErased(TypingSession& session, std::int32_t count);

// ---- the hook's thread, between key events ----
// Candidates for the current letters, the bar, learned words saved.
void Refresh(TypingSession& session);
// A click on the bar: picks candidate `index` (0-based) of the list the bar
// shows; nothing when there is no such candidate, or when the last press the
// hooks saw was not the mouse's on the bar.
std::optional<WordEdit> Pick(TypingSession& session, std::size_t index);
// The mouse hook saw a button press, on the bar or elsewhere.
void NoteMousePress(TypingSession& session, bool onBar);
// The words the bar lists now (empty: none).
const std::vector<std::u16string>& BarWords();

// ---- the user's words ----
UserWords& Store();
// At start-up: from the file (a broken line is skipped, an unreadable file
// gives no words) to the decoder.
void LoadUserWords();
// The main window's button: every learned word is forgotten, the file goes.
void ForgetUserWords();

// Back to the start-of-process state (tests): the option off, no word in
// `session`, no learned words; the word source, the notifier and the file job
// runner are removed too.
void Reset(TypingSession& session);

}  // namespace smart
