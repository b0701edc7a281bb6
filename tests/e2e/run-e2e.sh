#!/usr/bin/env bash
# End-to-end tests of kelvane.exe: the real program under Wine on a virtual X
# display, typing into a Win32 edit control with xdotool and reading the text
# back.
#
#   tests/e2e/run-e2e.sh [--keep] [CASE...]      (default: every case)
#
# Needs the Windows build (scripts/build.sh win dist): dist/kelvane/ and the
# bench programs build/win/tests/e2e/e2e-target.exe and e2e-driver.exe.
# Overrides: KELVANE_DIST, KELVANE_E2E_BIN, KELVANE_SETUP (the installer).
# --keep keeps the work directory (prefix, case directories, logs) and prints where it is.
#
# Each case runs kelvane.exe from a fresh directory holding the program, the
# fixture language file tests/e2e/fixtures/code.txt (fixed, so the expectations
# here do not move with the real rule data; the real-data case uses the shipped
# code.txt), the icon and picture files, and usually a prepared settings.ini.
# One Wine prefix serves all cases of a run; a case ends by killing its own
# processes, and a failed case also restarts the Wine server.
set -uo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
DIST=${KELVANE_DIST:-$ROOT/dist/kelvane}
BIN=${KELVANE_E2E_BIN:-$ROOT/build/win/tests/e2e}
SETUP=${KELVANE_SETUP:-$(dirname "$DIST")/kelvane-setup.exe}
FIXTURES=$HERE/fixtures
DRIVER=$BIN/e2e-driver.exe
TARGET=$BIN/e2e-target.exe
# The application typed into: the bench's own target, or one of Wine's
# programs (use_client).
TARGET_CLASS=KelvaneTestTarget
TARGET_TITLE="Kelvane Test Target"
TARGET_CHILD=Edit
TARGET_CMD=(wine "$TARGET")
MAIN_CLASS=TForm1
MAIN_CAPTION="Velkor v2.00"
# The caption of the program's own start-up error boxes (the application title).
STARTUP_CAPTION=kelvane

KEEP=0
SELECTED=()
for arg in "$@"; do
  case $arg in
    --keep) KEEP=1 ;;
    -h | --help) sed -n '2,19p' "$0"; exit 0 ;;
    *) SELECTED+=("$arg") ;;
  esac
done

for f in "$DIST/kelvane.exe" "$DRIVER" "$TARGET" "$FIXTURES/code.txt"; do
  [ -f "$f" ] || { echo "run-e2e: missing $f (build with scripts/build.sh win dist)" >&2; exit 2; }
done

WORK=$(mktemp -d /tmp/kelvane-e2e.XXXXXX)
mkdir -p "$WORK/logs" "$WORK/cases"
XVFB_PID=

KEEPER_PID=
cleanup() {
  [ -n "${READ_ONLY_MOUNT:-}" ] && umount "$READ_ONLY_MOUNT" 2>/dev/null
  [ -n "$KEEPER_PID" ] && kill -9 "$KEEPER_PID" 2>/dev/null
  [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] && wineserver -k >/dev/null 2>&1
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  if [ "$KEEP" = 1 ]; then echo "run-e2e: work directory kept: $WORK"; else rm -rf "$WORK"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# ---- helpers --------------------------------------------------------------------

now_ms() { echo $(($(date +%s%N) / 1000000)); }

CASE_LOG=/dev/null
CASE_ERROR=
CASE_DIR=
CASE_PIDS=()
KPID=

CASE_START=0
note() { echo "[$(($(now_ms) - CASE_START)) ms] $*" >>"$CASE_LOG"; }
fail() {
  [ -z "$CASE_ERROR" ] && CASE_ERROR=$*
  note "FAIL: $*"
  return 1
}

# The driver, run from the work directory so that '@file' arguments are relative.
# The driver's first line on stderr says it runs: without it Wine never
# started it (seen about once in a few hundred calls under load), and the
# command, which did nothing, is tried once more.
D() {
  local rc try err=$WORK/driver.err
  for try in 1 2; do
    rc=0
    (cd "$WORK" && wine "$DRIVER" "$@") 2>"$err" || rc=$?
    grep -v '^e2e-driver: running' "$err" >>"$CASE_LOG"
    grep -q '^e2e-driver: running' "$err" && break
    note "driver $1 did not start (rc $rc)"
  done
  note "driver $1 -> $rc"
  return $rc
}

poll() {  # TIMEOUT_MS COMMAND... : until the command succeeds
  local timeout=$1 start
  shift
  start=$(now_ms)
  until "$@"; do
    (($(now_ms) - start >= timeout)) && return 1
    sleep 0.05
  done
}

# Without a modifier for Scroll Lock, Wine adds a second Scroll Lock press at
# the next key. The Wine desktop resets the modifier map when it starts, so
# this runs after the program is up.
scroll_lock_has_modifier() { xmodmap -pm | grep -q Scroll_Lock; }
ensure_scroll_modifier() {
  scroll_lock_has_modifier && return 0
  xmodmap -e 'add mod3 = Scroll_Lock'
  poll 2000 scroll_lock_has_modifier || fail "xmodmap: Scroll Lock has no modifier"
}

# settings.ini as its 27 raw bytes: StartInSinhala HelperEnabled OutputEngine
# StartMinimized ShifterKey SmartSwitch (decimal), the language file code.txt.
write_settings() {
  local o=()
  local v
  for v in "$@"; do o+=("\\$(printf %03o "$v")"); done
  {
    printf "${o[0]}${o[1]}\\010code.txt"
    printf '\000%.0s' {1..12}
    printf "${o[2]}${o[3]}${o[4]}${o[5]}"
  } >"$CASE_DIR/settings.ini"
}
DEFAULT_SETTINGS=(0 1 1 1 144 0)
DEFAULT_BYTES="00 01 08 63 6f 64 65 2e 74 78 74 00 00 00 00 00 00 00 00 00 00 00 00 01 01 90 00"

file_bytes() { od -An -tx1 -v "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }

expect_bytes() {  # FILE "HEX BYTES"
  local got
  [ -f "$1" ] || { fail "$(basename "$1") does not exist"; return 1; }
  got=$(file_bytes "$1")
  [ "$got" = "$2" ] || fail "$(basename "$1"): expected [$2], got [$got]"
}

# A fresh case directory: the program, the language file, icons and picture.
new_case_dir() {  # [LANGUAGE_FILE]
  CASE_DIR=$WORK/cases/$CASE_NAME
  # A case run again starts from nothing (no settings or learned words left).
  rm -rf "$CASE_DIR"
  mkdir -p "$CASE_DIR"
  cp "$DIST/kelvane.exe" "$CASE_DIR/"
  cp "${1:-$FIXTURES/code.txt}" "$CASE_DIR/code.txt"
  local f
  for f in si en mx; do cp "$WORK/data/$f" "$CASE_DIR/"; done
}

# Starts a program in the background; SPAWNED is its process id. The case's
# processes are killed at its end; disowned, the shell does not report that.
spawn() {  # DIR COMMAND...
  local dir=$1
  shift
  (cd "$dir" && exec "$@") >>"$CASE_LOG" 2>&1 &
  SPAWNED=$!
  disown "$SPAWNED"
  CASE_PIDS+=("$SPAWNED")
  note "started $* (pid $SPAWNED)"
}

# Starts kelvane.exe in the case directory (its current directory).
launch_kelvane() {
  spawn "$CASE_DIR" wine kelvane.exe
  KPID=$SPAWNED
}

# Waits until the hook is installed and start-up has finished.
wait_kelvane_ready() {  # [TIMEOUT_MS]
  # The marker window appears once the hook is installed; its answer to a
  # message comes once start-up is over and the message loop runs.
  D ping KelvaneHookReady - "${1:-30000}" || { fail "no hook-ready marker, or kelvane does not answer"; return 1; }
  ensure_scroll_modifier
}

start_kelvane() { launch_kelvane && wait_kelvane_ready; }

process_gone() { ! kill -0 "$1" 2>/dev/null; }
wait_exit() {  # PID TIMEOUT_MS
  poll "$2" process_gone "$1"
}

start_target() {
  spawn "$WORK" "${TARGET_CMD[@]}"
  focus_target
}

# The client that start_target, focus_target and expect_target work on:
# `target`, the bench's own program, or Wine's `notepad` (an Edit control) and
# `wordpad` (a RichEdit control), programs nobody here wrote.
use_client() {  # target|notepad|wordpad
  case $1 in
    target) TARGET_CLASS=KelvaneTestTarget TARGET_TITLE="Kelvane Test Target" TARGET_CHILD=Edit
      TARGET_CMD=(wine "$TARGET") ;;
    notepad) TARGET_CLASS=Notepad TARGET_TITLE="Untitled - Notepad" TARGET_CHILD=Edit
      TARGET_CMD=(wine notepad) ;;
    wordpad) TARGET_CLASS=WORDPADTOP TARGET_TITLE="Document - Wine Wordpad" TARGET_CHILD=RichEdit20W
      TARGET_CMD=(wine 'C:\Program Files\Windows NT\Accessories\wordpad.exe') ;;
  esac
}

# Keys go to the X window with the input focus, and Wine's foreground window
# must be the same one, or the keys vanish after the hook.
focus_target() {
  local wid
  wid=$(timeout 30 xdotool search --sync --onlyvisible --name "^${TARGET_TITLE}\$" | head -1)
  [ -n "$wid" ] || { fail "the target window did not appear"; return 1; }
  timeout 10 xdotool windowfocus --sync "$wid" || { fail "xdotool could not focus the target"; return 1; }
  D focus "$TARGET_CLASS" "$TARGET_TITLE" 5000 || { fail "the target did not become the foreground window"; return 1; }
}

# Keys are typed 50 ms apart, a fast typist's pace; TYPE_DELAY changes that.
TYPE_DELAY=50
type_text() {
  note "type '$1'"
  xdotool type --delay "$TYPE_DELAY" -- "$1"
}
keys() {
  note "keys $*"
  [[ " $* " == *" Scroll_Lock "* ]] && ensure_scroll_modifier
  xdotool key --delay "$TYPE_DELAY" "$@"
}

# The target's edit control must come to hold exactly EXPECTED (UTF-8).
expect_target() {  # EXPECTED [TIMEOUT_MS]
  local got
  printf '%s' "$1" >"$WORK/expected.txt"
  got=$(D child-text "$TARGET_CLASS" "$TARGET_TITLE" "$TARGET_CHILD" 0 @expected.txt "${2:-5000}") && return 0
  fail "$TARGET_CLASS text: expected '$1', got '$got'"
}

expect_clipboard() {  # EXPECTED
  local got
  got=$(D clipboard-get)
  [ "$got" = "$1" ] || fail "clipboard: expected '$1', got '$got'"
}

# Types KEY, waits until the target holds TEXT, and so on for each pair.
type_awaited() {  # KEY TEXT [KEY TEXT]...
  while [ $# -ge 2 ]; do
    type_text "$1"
    expect_target "$2" || return 1
    shift 2
  done
}

# Types TEXT one key at a time under the Clipboard engine, each time waiting
# until the target holds what the lab predicts for the keys typed so far.
type_predicted() {  # TEXT
  local text=$1 i expected lab=${KELVANE_LAB:-$ROOT/build/native/kvlab}
  [ -x "$lab" ] || { fail "no native kvlab at $lab"; return 1; }
  for ((i = 1; i <= ${#text}; i++)); do
    expected=$(cd "$CASE_DIR" && "$lab" --clipboard type "${text:0:i}") || { fail "kvlab type failed"; return 1; }
    type_text "${text:i-1:1}"
    expect_target "$expected" || return 1
  done
}

# The clipboard must come to hold EXPECTED within 3 s (the hook handles the
# toggle key after xdotool has returned).
clipboard_is() { [ "$(D clipboard-get)" = "$1" ]; }
poll_clipboard() {  # EXPECTED
  poll 3000 clipboard_is "$1" && return 0
  fail "clipboard: expected '$1', got '$(D clipboard-get)'"
}

# The helper bar (class TForm2) and its label (its first Static child).
expect_helper_text() {  # EXPECTED [TIMEOUT_MS]
  local got
  printf '%s' "$1" >"$WORK/expected.txt"
  got=$(D child-text TForm2 - Static 0 @expected.txt "${2:-3000}") && return 0
  fail "helper bar text: expected '$1', got '$got'"
}

expect_visible() {  # CLASS TITLE 1|0 WHAT
  D wait-visible "$1" "$2" "$3" 3000 || fail "$4 is $([ "$3" = 1 ] && echo hidden || echo shown)"
}

# kelvane.ini must come to hold the two options' lines (a check box's file
# is written after its click has returned).
options_file_is() { [ "$(cat "$CASE_DIR/kelvane.ini" 2>/dev/null)" = "SmartTyping=$1"$'\r\n'"EraseOnlyWhatDiffers=$2"$'\r' ]; }
expect_options_file() {  # SMART_TYPING ERASE_ONLY_WHAT_DIFFERS (0 or 1 each)
  poll 3000 options_file_is "$1" "$2" || fail "kelvane.ini: $(cat -A "$CASE_DIR/kelvane.ini" 2>&1)"
}

click() {  # CAPTION : a button or check box of the main window
  D click-control "$MAIN_CLASS" "$MAIN_CAPTION" "$1" || fail "could not click '$1'"
}

expect_checked() {  # CAPTION 1|0
  local got
  got=$(D check-state "$MAIN_CLASS" "$MAIN_CAPTION" "$1")
  [ "$got" = "$2" ] || fail "'$1': check state $got, expected $2"
}

dir_snapshot() { (cd "$CASE_DIR" && find . -type f -printf '%p %s %T@\n' | sort && sha256sum ./*); }

# ---- cases ------------------------------------------------------------------------
# Expected Sinhala texts are written as UTF-8; their code points are in the comments.

# First run in an empty directory: the "Info" message, shown once the hook is
# in place (its marker window is there while the message is up), then
# settings.ini with the 27 default bytes, and the program ends up hidden
# (StartMinimized defaults to 1).
case_first_run() {
  new_case_dir
  launch_kelvane
  D wait-window '#32770' Info 30000 >/dev/null || { fail "no 'Info' message on the first run"; return 1; }
  local text
  text=$(D dialog-text Info)
  case $text in
    "Seems like you are running kelvane for the first time, use SCROLL LOCK key to activate Sinhala mode."$'\r\n\r\n'"If you are using a laptop that doesn't have a seperate SCROLL lock key refer to the Documentation(at README.html in kelvane's folder) on how to change language shifting key.") ;;
    *) fail "unexpected 'Info' text: $text" ;;
  esac
  D wait-window KelvaneHookReady - 1000 >/dev/null || fail "the hook is not in place while the first-run message shows"
  D dismiss Info 5000 || fail "could not dismiss the 'Info' message"
  wait_kelvane_ready || return 1
  expect_bytes "$CASE_DIR/settings.ini" "$DEFAULT_BYTES"
  expect_visible "$MAIN_CLASS" "$MAIN_CAPTION" 0 "the main window"
  expect_visible TForm2 - 0 "the helper bar"
  [ -z "$CASE_ERROR" ]
}

# Words in Sinhala mode with the SendInput engine. k-a-a grows ක් -> ක -> කා,
# and k-r-a restarts at r, leaving ක් in place.
case_sendinput_words() {
  new_case_dir
  write_settings "${DEFAULT_SETTINGS[@]}"
  start_kelvane && start_target || return 1
  keys Scroll_Lock
  type_text 'kaa ka ki aa a kra'
  # කා ක කි ආ අ ක්ර = U+0D9A U+0DCF, U+0D9A, U+0D9A U+0DD2, U+0D86, U+0D85, U+0D9A U+0DCA U+0DBB
  expect_target 'කා ක කි ආ අ ක්ර'
}

# The same words with the Clipboard engine; the user's clipboard text is saved
# when Sinhala mode goes on and restored when it goes off.
case_clipboard_words() {
  new_case_dir
  write_settings 0 1 2 1 144 0
  start_kelvane && start_target || return 1
  D clipboard-set "the user's text" || fail "clipboard-set"
  # The application must paste one text before the next key puts the next
  # one on the clipboard: each key waits for what the lab predicts so far.
  keys Scroll_Lock
  type_predicted 'kaa ka ki aa a kra' || return 1
  # කා ක කි ආ අ ක්ර = U+0D9A U+0DCF, U+0D9A, U+0D9A U+0DD2, U+0D86, U+0D85, U+0D9A U+0DCA U+0DBB
  expect_target 'කා ක කි ආ අ ක්ර' || return 1
  keys Scroll_Lock
  expect_clipboard "the user's text"
}

# The user's clipboard text survives Sinhala mode under the Clipboard engine:
# a text with non-Latin characters and a line break, copied before switching
# on, is on the clipboard again after switching off, twice in a row (the second
# switch-on saves the text the first switch-off restored), and English typed
# in between leaves it alone.
case_clipboard_restored() {
  new_case_dir
  write_settings 0 1 2 1 144 0
  start_kelvane && start_target || return 1
  # copied: Ünï අ CR LF 2nd line = U+00DC U+006E U+00EF U+0020 U+0D85 U+000D U+000A ...
  local copied=$'copied: Ünï අ\r\n2nd line'
  printf '%s' "$copied" >"$WORK/copied.txt"
  D clipboard-set @copied.txt || { fail "clipboard-set"; return 1; }
  expect_clipboard "$copied" || return 1
  # One key at a time, each awaited in the target: each paste must be read
  # before the next replaces the clipboard, whatever the machine's load.
  keys Scroll_Lock
  # ක් ක කා, space, ක් කි = U+0D9A U+0DCA; U+0D9A; U+0D9A U+0DCF; ...; U+0D9A U+0DD2
  type_awaited k 'ක්' a 'ක' a 'කා' ' ' 'කා ' k 'කා ක්' i 'කා කි' || return 1
  # While Sinhala mode is on the clipboard holds the last output, කි.
  expect_clipboard 'කි' || return 1
  keys Scroll_Lock
  poll_clipboard "$copied" || return 1
  type_text ' ok '
  expect_target 'කා කි ok ' || return 1
  keys Scroll_Lock
  # කා කි ok අ, then ආ = ..., U+0020 ok U+0020 U+0D85, then U+0D86
  type_awaited a 'කා කි ok අ' a 'කා කි ok ආ' || return 1
  keys Scroll_Lock
  poll_clipboard "$copied"
}

# English passes unchanged; Scroll Lock switches to Sinhala and back.
case_scroll_lock() {
  new_case_dir
  write_settings "${DEFAULT_SETTINGS[@]}"
  start_kelvane && start_target || return 1
  type_text 'Hello, World! kaa '
  keys Scroll_Lock
  type_text 'kaa '
  keys Scroll_Lock
  type_text 'kaa Xk'
  # කා = U+0D9A U+0DCF
  expect_target 'Hello, World! kaa කා kaa Xk'
}

# A shifter key chosen in settings.ini (F12, virtual key 123) switches like Scroll Lock.
case_shifter_key() {
  new_case_dir
  write_settings 0 1 1 1 123 0
  start_kelvane && start_target || return 1
  keys F12
  type_text 'kaa '
  keys F12
  type_text 'kaa'
  # කා = U+0D9A U+0DCF
  expect_target 'කා kaa'
}

# ":D" with the built-in smiley table: ':' passes, D gives ඪ් (U+0DAA U+0DCA),
# then 3 characters are erased and ":D" is pasted. The text before stays.
case_smiley() {
  new_case_dir
  write_settings "${DEFAULT_SETTINGS[@]}"
  start_kelvane && start_target || return 1
  keys Scroll_Lock
  type_text 'ka :D'
  # ක :D = U+0D9A U+0020 U+003A U+0044
  expect_target 'ක :D' || return 1
  expect_clipboard ':D'
}

# The X key sends a zero-width joiner (with or without Shift) and the next
# letter starts afresh.
case_joiner() {
  new_case_dir
  write_settings "${DEFAULT_SETTINGS[@]}"
  start_kelvane && start_target || return 1
  keys Scroll_Lock
  type_text 'kxra kXra'
  # ක්‍ර = U+0D9A U+0DCA U+200D U+0DBB, twice
  expect_target 'ක්‍ර ක්‍ර'
}

# Ctrl+A reaches the application in Sinhala mode (it selects all), and what is
# typed next replaces the selection.
case_ctrl_letter() {
  new_case_dir
  write_settings "${DEFAULT_SETTINGS[@]}"
  start_kelvane && start_target || return 1
  keys Scroll_Lock
  type_text 'kaa ki'
  # කා කි = U+0D9A U+0DCF U+0020 U+0D9A U+0DD2
  expect_target 'කා කි' || return 1
  keys ctrl+a
  type_text 'aa'
  # ආ = U+0D86
  expect_target 'ආ'
}

# Space, Enter, Backspace and a digit end a syllable: the next vowel starts a
# new one instead of replacing the consonant's virama (and the digit).
case_word_break() {
  new_case_dir
  write_settings "${DEFAULT_SETTINGS[@]}"
  start_kelvane && start_target || return 1
  keys Scroll_Lock
  type_text 'k'
  keys space
  type_text 'a'
  keys Return
  type_text 'k'
  keys BackSpace
  type_text 'a'
  type_text 'k1a'
  # ක් අ CR LF කඅක්1අ = U+0D9A U+0DCA U+0020 U+0D85 U+000D U+000A U+0D9A U+0D85
  # U+0D9A U+0DCA U+0031 U+0D85
  expect_target $'ක් අ\r\nකඅක්1අ'
}

# The helper bar shows when Sinhala mode goes on, lists the completions of the
# letters typed so far, and hides when Sinhala mode goes off.
case_helper_bar() {
  new_case_dir
  write_settings "${DEFAULT_SETTINGS[@]}"
  start_kelvane && start_target || return 1
  expect_visible TForm2 - 0 "the helper bar after start-up" || return 1
  keys Scroll_Lock
  expect_visible TForm2 - 1 "the helper bar in Sinhala mode" || return 1
  # කුමක් හෝ යතුරු ලියනය කරන්න (the designed text)
  expect_helper_text 'කුමක් හෝ යතුරු ලියනය කරන්න' || return 1
  D focus "$TARGET_CLASS" "$TARGET_TITLE" 5000 || fail "the target lost the foreground"
  type_text 'k'
  # |ක - ka | කා - kaa | කි - ki |  (U+0D9A; U+0D9A U+0DCF; U+0D9A U+0DD2)
  expect_helper_text '|ක - ka | කා - kaa | කි - ki | ' || return 1
  type_text 'a'
  # |කා - kaa |  (U+0D9A U+0DCF)
  expect_helper_text '|කා - kaa | ' || return 1
  keys Scroll_Lock
  expect_visible TForm2 - 0 "the helper bar in English mode" || return 1
  # ක = U+0D9A
  expect_target 'ක'
}

# The main window's option controls change the settings at once, and
# settings.ini holds them after the window is closed. "Erase only what
# changes" is in effect at once and kept in kelvane.ini: with it the
# Clipboard engine pastes only the vowel sign that kaa adds to ka (the
# clipboard holds the last paste), without it the whole syllable.
case_main_window_options() {
  new_case_dir
  write_settings 0 1 1 0 144 0
  start_kelvane || return 1
  expect_visible "$MAIN_CLASS" "$MAIN_CAPTION" 1 "the main window (StartMinimized 0)" || return 1
  expect_checked "SendInput API" 1
  expect_checked "Helper" 1
  expect_checked "Start minimized" 0
  click "Start with*" && expect_checked "Start with*" 1
  click "Helper" && expect_checked "Helper" 0
  click "Clipboard" && expect_checked "Clipboard" 1 && expect_checked "SendInput API" 0
  click "Smart language switch" && expect_checked "Smart language switch" 1
  click "Start minimized" && expect_checked "Start minimized" 1
  [ -z "$CASE_ERROR" ] || return 1
  # The Clipboard engine is in effect at once: the last output is on the clipboard.
  start_target || return 1
  keys Scroll_Lock
  type_awaited k 'ක්' a 'ක' a 'කා' || return 1
  # කා = U+0D9A U+0DCF
  expect_target 'කා' && expect_clipboard 'කා'
  # With the helper option off the bar stays hidden in Sinhala mode.
  expect_visible TForm2 - 0 "the helper bar with the helper option off"
  [ -z "$CASE_ERROR" ] || return 1
  expect_checked "Erase only what changes" 0
  click "Erase only what changes" && expect_checked "Erase only what changes" 1 && expect_options_file 0 1 || return 1
  focus_target || return 1
  # කා කා = U+0D9A U+0DCF U+0020 U+0D9A U+0DCF; ා = U+0DCF
  type_awaited ' ' 'කා ' k 'කා ක්' a 'කා ක' a 'කා කා' && expect_clipboard 'ා' || return 1
  click "Erase only what changes" && expect_checked "Erase only what changes" 0 && expect_options_file 0 0 || return 1
  focus_target || return 1
  type_awaited ' ' 'කා කා ' k 'කා කා ක්' a 'කා කා ක' a 'කා කා කා' && expect_clipboard 'කා' || return 1
  D close "$MAIN_CLASS" "$MAIN_CAPTION" || fail "could not close the main window"
  wait_exit "$KPID" 10000 || { fail "kelvane did not end when its main window was closed"; return 1; }
  expect_bytes "$CASE_DIR/settings.ini" \
    "01 00 08 63 6f 64 65 2e 74 78 74 00 00 00 00 00 00 00 00 00 00 00 00 02 01 90 01"
  [ -z "$CASE_ERROR" ]
}

# A second instance shows "Multiple Instance", ends, and touches no file; the
# first instance goes on working.
case_second_instance() {
  new_case_dir
  write_settings "${DEFAULT_SETTINGS[@]}"
  start_kelvane || return 1
  local first=$KPID before after text
  before=$(dir_snapshot)
  launch_kelvane
  local second=$KPID
  D wait-window '#32770' "Multiple Instance" 30000 >/dev/null || { fail "no 'Multiple Instance' message"; return 1; }
  text=$(D dialog-text "Multiple Instance")
  [ "$text" = "Another instance of kelvane is running this instance will halt." ] || fail "unexpected text: $text"
  D dismiss "Multiple Instance" 5000 || fail "could not dismiss the message"
  wait_exit "$second" 10000 || { fail "the second instance did not end"; return 1; }
  after=$(dir_snapshot)
  [ "$before" = "$after" ] || fail "the second instance changed files: $(diff <(echo "$before") <(echo "$after") | tr '\n' ' ')"
  kill -0 "$first" 2>/dev/null || { fail "the first instance ended"; return 1; }
  start_target || return 1
  keys Scroll_Lock
  type_text 'kaa'
  # කා = U+0D9A U+0DCF
  expect_target 'කා'
}

# "Turn Off" removes the hook: keys pass unchanged and Scroll Lock does not
# switch; "Turn On" resumes in the language that was active.
case_turn_off_on() {
  new_case_dir
  write_settings 0 1 1 0 144 0
  start_kelvane && start_target || return 1
  keys Scroll_Lock
  type_text 'ka '
  # ක = U+0D9A
  expect_target 'ක ' || return 1
  click "Turn Off" || return 1
  D wait-control "$MAIN_CLASS" "$MAIN_CAPTION" "Turn On" 3000 || fail "the button does not read 'Turn On'"
  focus_target || return 1
  type_text 'ka '
  keys Scroll_Lock
  type_text 'ka '
  # ක ka ka = U+0D9A U+0020 ka ka
  expect_target 'ක ka ka ' || return 1
  click "Turn On" || return 1
  D wait-control "$MAIN_CLASS" "$MAIN_CAPTION" "Turn Off" 3000 || fail "the button does not read 'Turn Off'"
  focus_target || return 1
  type_text 'kaa'
  # ක ka ka කා = U+0D9A, ka, ka, U+0D9A U+0DCF
  expect_target 'ක ka ka කා'
}

# The shipped rule data, typed end to end.
case_real_data() {
  [ -f "$DIST/code.txt" ] || { fail "no code.txt in $DIST"; return 1; }
  new_case_dir "$DIST/code.txt"
  write_settings "${DEFAULT_SETTINGS[@]}"
  start_kelvane && start_target || return 1
  keys Scroll_Lock
  type_text 'shrii laqkaava'
  # ශ්‍රී ලංකාව = U+0DC1 U+0DCA U+200D U+0DBB U+0DD3 U+0020 U+0DBD U+0D82 U+0D9A U+0DCF U+0DC0
  expect_target 'ශ්‍රී ලංකාව' || return 1
  # A sentence whose expected text the lab (same rules, simulated desktop) predicts.
  local lab=${KELVANE_LAB:-$ROOT/build/native/kvlab} sentence=' mama gedhara yanavaa' predicted
  if [ -x "$lab" ]; then
    predicted=$("$lab" -f "$DIST/code.txt" type shrii laqkaava mama gedhara yanavaa) || { fail "kvlab type failed"; return 1; }
    type_text "$sentence"
    expect_target "$predicted"
  else
    note "no native kvlab at $lab: the lab comparison is skipped"
  fi
}

# Without the smart switch the language stays when the focus moves to another
# window, but the syllable stays behind: the vowel typed there after a pending
# consonant erases nothing of that window's text.
case_another_window() {
  local first=$TARGET_TITLE second="Kelvane Second Target"
  new_case_dir
  write_settings "${DEFAULT_SETTINGS[@]}"
  start_kelvane && start_target || return 1
  spawn "$WORK" wine "$TARGET" "$second"
  TARGET_TITLE=$second focus_target || return 1
  type_text 'ok'
  TARGET_TITLE=$second expect_target 'ok' || return 1
  focus_target || return 1
  keys Scroll_Lock
  type_awaited 'k' 'ක්' || return 1
  TARGET_TITLE=$second focus_target || return 1
  type_text 'a'
  # ok අ = U+006F U+006B U+0D85
  TARGET_TITLE=$second expect_target 'okඅ' || return 1
  TARGET_TITLE=$first expect_target 'ක්'
}

# Exit, then a start again at once: the first instance is gone within a
# second (nothing of it keeps running), the second one does not refuse to
# start ("Multiple Instance") but waits for the first, and it types.
case_exit_restart() {
  new_case_dir
  write_settings "${DEFAULT_SETTINGS[@]}"
  start_kelvane || return 1
  local first=$KPID t0 gone
  # The driver's own start takes a moment: the clock starts once it has closed the window.
  D close "$MAIN_CLASS" "$MAIN_CAPTION" || { fail "could not close the main window"; return 1; }
  t0=$(now_ms)
  launch_kelvane
  wait_exit "$first" 5000 || { fail "the first instance still runs 5 s after Exit"; return 1; }
  gone=$(($(now_ms) - t0))
  note "the first instance ended ${gone} ms after Exit"
  [ "$gone" -le 1000 ] || fail "the first instance took ${gone} ms to end"
  local more
  more=$(D no-message-box 1500) || { fail "a message box: $more"; return 1; }
  kill -0 "$KPID" 2>/dev/null || { fail "the second instance ended"; return 1; }
  wait_kelvane_ready 15000 || return 1
  start_target || return 1
  keys Scroll_Lock
  type_text 'kaa'
  # කා = U+0D9A U+0DCF
  expect_target 'කා'
}

# ---- cases in a default Wine prefix, with Wine's notepad and wordpad ----------------
# These run as a user's Wine does (no Managed=N), typing into programs nobody
# here wrote.

# What the lab predicts for LETTERS with the case's language file.
lab_type() {  # [--clipboard] LETTERS
  local lab=${KELVANE_LAB:-$ROOT/build/native/kvlab}
  [ -x "$lab" ] || { fail "no native kvlab at $lab"; return 1; }
  (cd "$CASE_DIR" && "$lab" "${@:1:$#-1}" type "${!#}") || fail "kvlab type failed"
}

# The first keys after start-up go into Sinhala when the program starts in
# Sinhala mode with the helper bar on, and so do the keys right after Scroll
# Lock brings the bar up: the bar's first show (about 2 s in a default prefix)
# must not hold a key past the hook's time limit, or the key reaches notepad
# untransliterated.
case_first_key() {
  new_case_dir
  write_settings 1 1 1 1 144 0
  use_client notepad
  start_kelvane && start_target || return 1
  type_text 'kaa '
  # කා = U+0D9A U+0DCF
  expect_target 'කා ' || return 1
  keys Scroll_Lock Scroll_Lock
  type_text 'kaa'
  # කා කා
  expect_target 'කා කා'
}

# As a person types: start kelvane (Start in Sinhala, helper bar on), wait
# for nothing but its hook-ready window, start notepad and type the moment its
# window shows, without waiting for kelvane's windows to answer. The hook has
# a thread of its own: start-up's painting and messages hold no key.
first_key_untimed() {  # EXPECTED-FROM: type|smart
  use_client notepad
  launch_kelvane
  D wait-window KelvaneHookReady - 30000 >/dev/null || { fail "no hook-ready marker"; return 1; }
  # Notepad in front as a person clicks into it: the X focus and Wine's
  # foreground window both (nothing of kelvane's is waited for).
  start_target || return 1
  TYPE_DELAY=60
  if [ "$1" = smart ]; then
    # Ctrl+1 picks the first word's candidate (the one it shows): a word
    # learned, userwords.txt written while the next keys come.
    type_text 'kaa '
    keys ctrl+1
    type_text 'kr kai a '
  else
    type_text 'kaa kr kai a '
  fi
  local expected
  if [ "$1" = smart ]; then
    expected=$(lab_smart_run --writer line 'kaa kr kai a ') ||
      { fail "kvlab smart failed"; return 1; }
  else
    expected=$(lab_type 'kaa kr kai a ') || return 1
  fi
  # කා ක්ර් කයි අ (as the rules or smart typing give it)
  expect_target "$expected" || return 1
  if [ "$1" = smart ]; then
    poll 3000 grep -qs $'\tkaa\r*$' "$CASE_DIR/userwords.txt" || fail "userwords.txt: $(cat -A "$CASE_DIR/userwords.txt" 2>&1)"
  fi
}
case_first_key_untimed() {
  new_case_dir
  write_settings 1 1 1 1 144 0
  first_key_untimed type
}
# The same with smart typing on: the bar repaints its candidates for every
# letter while the keys come, and a pick's learned word is being saved.
case_first_key_busy() {
  new_case_dir "$DIST/code.txt"
  cp "$DIST/sinhala.lex" "$DIST/loans.txt" "$CASE_DIR/" || { fail "no sinhala.lex or loans.txt in $DIST"; return 1; }
  printf 'SmartTyping=1\r\n' >"$CASE_DIR/kelvane.ini"
  write_settings 1 1 1 1 144 0
  first_key_untimed smart
}

# A mouse click ends the syllable: after "mama gedhara", Enter and k, a click
# at the end of line 1 and then a: the a starts afresh there, and line 1 keeps
# all it had (the pending ක් is not erased through the moved caret).
case_mouse_click() {
  new_case_dir "$DIST/code.txt"
  write_settings "${DEFAULT_SETTINGS[@]}"
  use_client notepad
  start_kelvane && start_target || return 1
  local line1 k a
  line1=$(lab_type 'mama gedhara') && k=$(lab_type k) && a=$(lab_type a) || return 1
  keys Scroll_Lock
  type_text 'mama gedhara'
  keys Return
  type_text 'k'
  # මම ගෙදර CR LF ක්
  expect_target "$line1"$'\r\n'"$k" || return 1
  local rect left top right bottom
  rect=$(D rect "$TARGET_CLASS" "$TARGET_TITLE" Edit 0) || { fail "no rectangle for notepad's Edit"; return 1; }
  read -r left top right bottom <<<"$rect"
  # Halfway across line 1, well right of its text: the caret goes to its end.
  note "click at $(((left + right) / 2)) $((top + 10)) in $rect"
  xdotool mousemove --sync $(((left + right) / 2)) $((top + 10)) click 1
  # Notepad's status bar shows where the caret went.
  D child-text "$TARGET_CLASS" "$TARGET_TITLE" msctls_statusbar32 0 "Ln 1, Col $((${#line1} + 1))" 3000 >/dev/null ||
    { fail "the click did not move the caret to the end of line 1"; return 1; }
  type_text 'a'
  # මම ගෙදරඅ CR LF ක්
  expect_target "$line1$a"$'\r\n'"$k"
}

# Ctrl shortcuts end the syllable and reach the application untouched:
# k, Ctrl+V (the clipboard holds "xy"), a keeps "xy"; k, Ctrl+Home, a puts අ at
# the start and erases nothing.
case_ctrl_shortcuts() {
  new_case_dir
  write_settings "${DEFAULT_SETTINGS[@]}"
  use_client wordpad
  start_kelvane && start_target || return 1
  D clipboard-set xy || { fail "clipboard-set"; return 1; }
  keys Scroll_Lock
  # ක් = U+0D9A U+0DCA; then ක්xy, then ක්xyඅ (U+0D85)
  type_awaited k 'ක්' || return 1
  keys ctrl+v
  expect_target 'ක්xy' || return 1
  type_text 'a'
  expect_target 'ක්xyඅ' || return 1
  type_awaited k 'ක්xyඅක්' || return 1
  keys ctrl+Home
  type_text 'a'
  # අක්xyඅක් = U+0D85 U+0D9A U+0DCA x y U+0D85 U+0D9A U+0DCA
  expect_target 'අක්xyඅක්'
}

# Under the Clipboard engine a copy the user makes in Sinhala mode is the
# user's: "amma ", Ctrl+A Ctrl+C, "thaththaa ", Ctrl+V pastes the copy, and
# switching Sinhala off leaves the copy on the clipboard (not the text from
# before Sinhala mode).
case_clipboard_copy() {
  new_case_dir "$DIST/code.txt"
  write_settings 0 1 2 1 144 0
  use_client notepad
  start_kelvane && start_target || return 1
  local copied typed
  copied=$(lab_type --clipboard 'amma ') && typed=$(lab_type --clipboard 'thaththaa ') || return 1
  D clipboard-set "before Sinhala mode" || { fail "clipboard-set"; return 1; }
  keys Scroll_Lock
  type_predicted 'amma ' || return 1
  keys ctrl+a ctrl+c
  poll_clipboard "$copied" || return 1
  # The first letter replaces the selection.
  type_predicted 'thaththaa ' || return 1
  keys ctrl+v
  # තත්තා අම්ම
  expect_target "$typed$copied" || return 1
  keys Scroll_Lock
  poll_clipboard "$copied"
}

# With the smart switch on, Scroll Lock pressed as the first key in a second
# window toggles that window's language: Sinhala goes on in wordpad (English
# there so far), and notepad, where it was switched on, stays in Sinhala.
case_smart_switch_first_key() {
  new_case_dir
  write_settings 0 1 1 1 144 1
  start_kelvane || return 1
  use_client wordpad
  start_target || return 1
  use_client notepad
  start_target || return 1
  keys Scroll_Lock
  # ක = U+0D9A
  type_awaited ka 'ක' || return 1
  use_client wordpad
  focus_target || return 1
  keys Scroll_Lock
  type_text 'ka'
  expect_target 'ක' || return 1
  use_client notepad
  focus_target || return 1
  type_text ' ki'
  # ක කි = U+0D9A U+0020 U+0D9A U+0DD2
  expect_target 'ක කි'
}

# ---- start-up with broken files: the message, then a working hook or a clean end ---

# The message box that start-up shows: its caption must be CAPTION and its
# text match the pattern TEXT; it is then dismissed.
expect_message_box() {  # CAPTION TEXT-PATTERN
  local box caption text
  box=$(D message-box 30000) || { fail "no message box"; return 1; }
  caption=${box%%$'\n'*}
  text=${box#*$'\n'}
  note "message box '$caption': $text"
  [ "$caption" = "$1" ] || fail "message box caption '$caption', expected '$1' (text: $text)"
  # shellcheck disable=SC2053 # the text is a pattern
  [[ $text == $2 ]] || fail "message box text: '$text'"
  D dismiss "$caption" 5000 || fail "could not dismiss the message box '$caption'"
  [ -z "$CASE_ERROR" ]
}

# After the messages: no further message, and kelvane runs with its hook
# (Scroll Lock, then kaa types කා in notepad).
expect_running_and_typing() {
  local more
  more=$(D no-message-box 1500) || { fail "one more message box: $more"; return 1; }
  wait_kelvane_ready 15000 || return 1
  use_client notepad
  start_target || return 1
  keys Scroll_Lock
  type_text 'kaa'
  # කා = U+0D9A U+0DCF
  expect_target 'කා'
}

# How the message ends when no rules are left.
NO_RULES_END=$'\r\n\r\n'"kelvane has no rules to type with and closes now. Put a working \"code.txt\" (it comes with kelvane) in the folder kelvane starts in, then start kelvane again."

expect_ended() {
  wait_exit "$KPID" 10000 || { fail "kelvane still runs"; return 1; }
  D wait-gone TForm1 "$MAIN_CAPTION" 3000 || fail "kelvane's main window is still there"
}

# No language file: nothing to type with, so the program says so and ends.
case_startup_no_language_file() {
  new_case_dir
  rm "$CASE_DIR/code.txt"
  write_settings "${DEFAULT_SETTINGS[@]}"
  launch_kelvane
  expect_message_box "$STARTUP_CAPTION" "The language file \"code.txt\" is missing.$NO_RULES_END" || return 1
  expect_ended
}

# A bad smiley line is reported with the file, the line and the reason, and
# skipped; the program goes on with its hook.
case_startup_bad_smiley() {
  new_case_dir
  printf ':-),3\r\n:),smile\r\n' >"$CASE_DIR/smileys.txt"
  write_settings "${DEFAULT_SETTINGS[@]}"
  launch_kelvane
  expect_message_box "$STARTUP_CAPTION" "These lines of \"smileys.txt\" are skipped:"$'\r\n\r\n'"line 2 \":),smile\": \"smile\" is not a valid integer value"$'\r\n\r\n'"Each line holds a smiley, a comma and *. kelvane goes on with the other smileys." || return 1
  expect_running_and_typing
}

# A settings.ini edited as text is no record: the record's own message, then
# the defaults, and the program goes on with its hook.
case_startup_text_settings() {
  new_case_dir
  printf '[kelvane]\r\nStartInSinhala=1\r\nHelperEnabled=0\r\nLanguageFile=code.txt\r\n' >"$CASE_DIR/settings.ini"
  launch_kelvane
  expect_message_box Error "The settings file doesn't match with the type structure, it will be replaced." || return 1
  expect_running_and_typing || return 1
  expect_bytes "$CASE_DIR/settings.ini" "$DEFAULT_BYTES"
}

# A language file saved with a UTF-8 byte-order mark loads as without it: no
# message, and the consonants are there.
case_startup_bom() {
  new_case_dir
  { printf '\357\273\277'; cat "$FIXTURES/code.txt"; } >"$CASE_DIR/code.txt"
  write_settings "${DEFAULT_SETTINGS[@]}"
  launch_kelvane
  expect_running_and_typing
}

# A language file of random bytes: its problems are reported once, with the
# file and the first lines; with no rule to type with, the program ends.
case_startup_random_bytes() {
  new_case_dir
  cp "$FIXTURES/random-bytes.bin" "$CASE_DIR/code.txt"
  write_settings "${DEFAULT_SETTINGS[@]}"
  launch_kelvane
  expect_message_box "$STARTUP_CAPTION" "The language file \"code.txt\" holds no rule that typing can reach."$'\r\n\r\n'"line *$NO_RULES_END" || return 1
  expect_ended
}

# ---- smart typing, in Wine's notepad ------------------------------------------------

# The decoder's candidates for LETTERS, one a line, with the case's files;
# with BEFORE, the letters of the words typed before them in the same text,
# which the decoder reads the writer from as the program does.
lab_smart() {  # LETTERS [BEFORE]
  local lab=${KELVANE_LAB:-$ROOT/build/native/kvlab}
  [ -x "$lab" ] || { fail "no native kvlab at $lab"; return 1; }
  if [ -n "${2:-}" ]; then
    lab_smart_run --top 5 --writer line "$2 $1" | awk '{print $NF}' | tr '|' '\n'
  else
    lab_smart_run --top 5 "$1" | tr '|' '\n'
  fi || fail "kvlab smart failed"
}

# `kvlab smart` with the case's files and ARGS; with `--writer line TEXT`,
# what the program leaves for TEXT, the words typed before each counting as
# the program counts them.
lab_smart_run() {  # ARGS...
  (cd "$CASE_DIR" && "${KELVANE_LAB:-$ROOT/build/native/kvlab}" -f code.txt -l sinhala.lex smart "$@")
}

# What the bar shows for LETTERS: the decoder's words, the rules' own text
# among them (in place of the fifth when the decoder did not rank it), the
# letters as typed last; numbered.
bar_text() {  # LETTERS [BEFORE]
  local words strict i=0 w out=
  words=$(lab_smart "$1" "${2:-}") && strict=$(lab_type "$1") || return 1
  if ! grep -qxF -- "$strict" <<<"$words"; then
    [ "$(wc -l <<<"$words")" -ge 5 ] && words=$(head -n 4 <<<"$words")
    words+=$'\n'"$strict"
  fi
  words+=$'\n'"$1"
  while IFS= read -r w; do
    i=$((i + 1))
    out+="${out:+  }$i $w"
  done <<<"$words"
  printf '%s' "$out"
}

# The shipped rules and lexicon, the main window shown, "Smart typing"
# clicked there (kelvane.ini then holds it), Sinhala mode on in notepad.
start_smart_typing() {  # OUTPUT_ENGINE
  local f
  for f in code.txt sinhala.lex loans.txt; do
    [ -f "$DIST/$f" ] || { fail "no $f in $DIST"; return 1; }
  done
  new_case_dir "$DIST/code.txt"
  cp "$DIST/sinhala.lex" "$DIST/loans.txt" "$CASE_DIR/"
  write_settings 0 1 "$1" 0 144 0
  use_client notepad
  start_kelvane || return 1
  expect_checked "Smart typing" 0
  click "Smart typing" && expect_checked "Smart typing" 1 || return 1
  expect_options_file 1 0 || return 1
  start_target || return 1
  keys Scroll_Lock
}

# Ad hoc words become the words meant; Backspace inside a word takes back its
# last letter; Backspace right after a word takes back only the space, and
# teaches nothing; Ctrl+2 picks the second candidate of the word being typed,
# which is learned and comes first when the same letters are typed again.
case_smart_typing() {
  start_smart_typing 1 || return 1
  type_text 'mama gedarr'
  keys BackSpace
  type_text 'a yanawa '
  # මම ගෙදර යනවා = U+0DB8 U+0DB8 U+0020 U+0D9C U+0DD9 U+0DAF U+0DBB U+0020 U+0DBA U+0DB1 U+0DC0 U+0DCF
  expect_target 'මම ගෙදර යනවා ' || return 1
  local bar second oyata
  # The words typed so far in this text count, as the program counts them.
  bar=$(bar_text yanawa 'mama gedara') && second=$(lab_smart gedara 'mama gedara yanawa oyata' | sed -n 2p) &&
    oyata=$(lab_smart oyata 'mama gedara yanawa' | sed -n 1p) || return 1
  expect_helper_text "$bar" || return 1
  keys BackSpace
  expect_target 'මම ගෙදර යනවා' || return 1
  type_text ' oyata '
  keys BackSpace
  type_text ' '
  expect_target "මම ගෙදර යනවා $oyata " || return 1
  sleep 1
  [ ! -e "$CASE_DIR/userwords.txt" ] || { fail "learned from Backspace: $(cat -A "$CASE_DIR/userwords.txt")"; return 1; }
  type_text 'gedara'
  expect_helper_text "$(bar_text gedara 'mama gedara yanawa oyata')" || return 1
  keys ctrl+2
  expect_target "මම ගෙදර යනවා $oyata $second" || return 1
  poll 3000 grep -q "^$second"$'\t1\tgedara\r*$' "$CASE_DIR/userwords.txt" || fail "userwords.txt: $(cat -A "$CASE_DIR/userwords.txt" 2>&1)"
  # Only the pick was learned: nothing of the Backspaces.
  [ "$(wc -l <"$CASE_DIR/userwords.txt")" -eq 1 ] || fail "userwords.txt: $(cat -A "$CASE_DIR/userwords.txt" 2>&1)"
  # The choice leads the next time the same letters are typed.
  type_text ' gedara '
  expect_target "මම ගෙදර යනවා $oyata $second $second " || return 1
}

# A word picked just before Exit is kept: Ctrl+2, then the main window
# closed at once (as Exit does); userwords.txt holds the pick once the
# program has ended.
case_pick_then_exit() {
  start_smart_typing 1 || return 1
  local second
  second=$(lab_smart gedara | sed -n 2p) || return 1
  type_text 'gedara'
  keys ctrl+2
  D close "$MAIN_CLASS" "$MAIN_CAPTION" || { fail "could not close the main window"; return 1; }
  wait_exit "$KPID" 10000 || { fail "kelvane still runs 10 s after Exit"; return 1; }
  grep -qs "^$second"$'\t1\tgedara\r*$' "$CASE_DIR/userwords.txt" ||
    fail "the pick is not in userwords.txt: $(cat -A "$CASE_DIR/userwords.txt" 2>&1)"
}

# English words typed in chat come out as the loans Sinhala writes.
case_smart_typing_loans() {
  start_smart_typing 1 || return 1
  type_text 'mata phone eka denna '
  # මට ෆෝන් එක දෙන්න = U+0DB8 U+0DA7 U+0020 U+0DC6 U+0DDD U+0DB1 U+0DCA U+0020 U+0D91 U+0D9A U+0020 U+0DAF U+0DD9 U+0DB1 U+0DCA U+0DB1
  expect_target 'මට ෆෝන් එක දෙන්න '
}

# A formal writer and a chat writer in the same window: the formal sentence
# gets the written copula (a lone ya after a word) and keeps it, the word right
# before still decides එක after it; after a caret key (a new text) a chat
# sentence keeps its spoken forms.
case_smart_typing_formal() {
  start_smart_typing 1 || return 1
  type_text 'ohu gamata giye ya. mata phone eka denna '
  # ඔහු ගමට ගියේ ය. මට ෆෝන් එක දෙන්න
  expect_target 'ඔහු ගමට ගියේ ය. මට ෆෝන් එක දෙන්න ' || return 1
  keys End
  type_text 'eya gedara giya '
  # එයා ගෙදර ගියා
  expect_target 'ඔහු ගමට ගියේ ය. මට ෆෝන් එක දෙන්න එයා ගෙදර ගියා '
}

# A sentence with marks and digits at xdotool's full speed under the SendInput
# engine: every word replaced in place, no key lost or out of order.
case_smart_typing_fast() {
  start_smart_typing 1 || return 1
  local sentence='mama gedara yanawa. ammaa gedara giyaa 12 ' expected
  expected=$(lab_smart_run --writer line "$sentence") ||
    { fail "kvlab smart failed"; return 1; }
  note "expected '$expected'"
  TYPE_DELAY=0
  type_text "$sentence"
  # මම ගෙදර යනවා. ...: what the decoder makes of each word, marks and digits as typed
  expect_target "$expected" 10000
}

# The Clipboard engine at a typist's pace in notepad: a sentence typed at 100
# and at 30 ms a key, smart typing off and on, gives exactly what the SendInput
# engine gives (what the lab predicts), and the user's clipboard is back when
# Sinhala mode goes off. CLIPBOARD_PACE_RUNS picks the runs ("SMART:DELAY ...").
clipboard_pace_run() {  # SMART(0|1) DELAY_MS
  local sentence='api passe kathakaramu eya kiwwa eka hari kiyala ' expected f
  local lab=${KELVANE_LAB:-$ROOT/build/native/kvlab}
  for f in code.txt sinhala.lex loans.txt; do
    [ -f "$DIST/$f" ] || { fail "no $f in $DIST"; return 1; }
  done
  new_case_dir "$DIST/code.txt"
  cp "$DIST/sinhala.lex" "$DIST/loans.txt" "$CASE_DIR/"
  printf 'SmartTyping=%s\r\n' "$1" >"$CASE_DIR/kelvane.ini"
  write_settings 0 1 2 1 144 0
  use_client notepad
  if [ "$1" = 1 ]; then
    expected=$(lab_smart_run --writer line "$sentence")
  else
    expected=$(cd "$CASE_DIR" && "$lab" -f code.txt type "$sentence")
  fi || { fail "kvlab failed"; return 1; }
  note "smart typing $1, $2 ms a key: expected '$expected'"
  start_kelvane && start_target || return 1
  type_keeping_users_clipboard "$2" "$sentence" "$expected"
}

# With the user's text on the clipboard, Sinhala mode on: SENTENCE typed
# DELAY ms a key gives EXPECTED, and the user's text is back once Sinhala
# mode is off again.
type_keeping_users_clipboard() {  # DELAY SENTENCE EXPECTED
  D clipboard-set "the user's text" || { fail "clipboard-set"; return 1; }
  keys Scroll_Lock
  TYPE_DELAY=$1 type_text "$2"
  expect_target "$3" 15000 || return 1
  keys Scroll_Lock
  poll_clipboard "the user's text"
}

case_clipboard_pace() {
  local run
  for run in ${CLIPBOARD_PACE_RUNS:-0:100 1:100 0:30 1:30}; do
    clipboard_pace_run "${run%%:*}" "${run##*:}" || return 1
    end_case
  done
}

# ---- where kelvane lives on Windows ------------------------------------------------

# The user's profile folder for kelvane's files in the prefix (%APPDATA%\kelvane).
profile_dir() { printf '%s/drive_c/users/%s/AppData/Roaming/kelvane' "$WINEPREFIX" "$(id -un)"; }

# The Windows name of a file or folder of ours.
windows_path() { wine winepath -w "$1" 2>/dev/null | tr -d '\r'; }


# Started from another folder (as a Run entry at login, a launcher or a
# shortcut without "Start in" start it), kelvane reads its files from its own
# folder, types, and leaves nothing in the folder it was started in; its
# settings are written beside it.
case_start_elsewhere() {
  new_case_dir
  write_settings "${DEFAULT_SETTINGS[@]}"
  local elsewhere=$WORK/cases/elsewhere
  rm -rf "$elsewhere" && mkdir -p "$elsewhere"
  spawn "$elsewhere" wine "$CASE_DIR/kelvane.exe"
  KPID=$SPAWNED
  expect_running_and_typing || return 1
  D close "$MAIN_CLASS" "$MAIN_CAPTION" || { fail "could not close the main window"; return 1; }
  wait_exit "$KPID" 5000 || { fail "kelvane still runs after Exit"; return 1; }
  [ -z "$(ls -A "$elsewhere")" ] || fail "files left in the folder it was started in: $(ls -A "$elsewhere")"
  expect_bytes "$CASE_DIR/settings.ini" "$DEFAULT_BYTES"
}

# A read-only folder (Program Files without admin rights, a locked stick):
# no message at start, typing at once, and what the user chooses (smart
# typing, a picked word) is kept in the profile, across a restart.
READ_ONLY_MOUNT=
release_read_only() {
  [ -z "$READ_ONLY_MOUNT" ] || umount "$READ_ONLY_MOUNT" 2>/dev/null || true
  READ_ONLY_MOUNT=
}
case_read_only_folder() {
  local f profile ro
  for f in code.txt sinhala.lex loans.txt; do
    [ -f "$DIST/$f" ] || { fail "no $f in $DIST"; return 1; }
  done
  new_case_dir "$DIST/code.txt"
  cp "$DIST/sinhala.lex" "$DIST/loans.txt" "$CASE_DIR/"
  write_settings 0 1 1 0 144 0
  profile=$(profile_dir)
  rm -rf "$profile"
  ro=$WORK/cases/read-only
  mkdir -p "$ro"
  mount --bind "$CASE_DIR" "$ro" && mount -o remount,ro,bind "$ro" ||
    { fail "cannot mount the folder read-only"; return 1; }
  READ_ONLY_MOUNT=$ro
  touch "$ro/probe" 2>/dev/null && { fail "the folder is still writable"; return 1; }
  spawn "$ro" wine kelvane.exe
  KPID=$SPAWNED
  local more
  more=$(D no-message-box 3000) || { fail "a message box at start: $more"; return 1; }
  wait_kelvane_ready 15000 || return 1
  [ -f "$profile/settings.ini" ] || { fail "settings.ini was not copied into the profile"; return 1; }
  click "Smart typing" && expect_checked "Smart typing" 1 || return 1
  poll 3000 test -f "$profile/kelvane.ini" || { fail "kelvane.ini is not in the profile"; return 1; }
  use_client notepad
  start_target || return 1
  keys Scroll_Lock
  type_text 'gedara'
  local second
  second=$(cd "$CASE_DIR" && "${KELVANE_LAB:-$ROOT/build/native/kvlab}" -f code.txt -l sinhala.lex smart --top 5 gedara |
    tr '|' '\n' | sed -n 2p)
  keys ctrl+2
  expect_target "$second" || return 1
  poll 3000 grep -qs "^$second"$'\t1\tgedara\r*$' "$profile/userwords.txt" ||
    { fail "the picked word is not in the profile: $(cat -A "$profile/userwords.txt" 2>&1)"; return 1; }
  more=$(D no-message-box 500) || { fail "a message box: $more"; return 1; }
  D close "$MAIN_CLASS" "$MAIN_CAPTION" || { fail "could not close the main window"; return 1; }
  wait_exit "$KPID" 5000 || { fail "kelvane still runs after Exit"; return 1; }
  # Started again: the choices are back, from the profile.
  spawn "$ro" wine kelvane.exe
  KPID=$SPAWNED
  more=$(D no-message-box 3000) || { fail "a message box at the second start: $more"; return 1; }
  wait_kelvane_ready 15000 || return 1
  expect_checked "Smart typing" 1 || return 1
  focus_target || return 1
  keys Scroll_Lock
  type_text ' gedara '
  expect_target "$second $second " || return 1
}

# "Start with Windows" writes the per-user Run value (the program quoted, with
# the switch of a start at login) and shows what the registry holds; started
# the way Windows starts it (from another folder, with the switch), kelvane
# shows no window and types in notepad while the user is already typing there;
# unticked, the value is gone.
case_start_with_windows() {
  new_case_dir
  write_settings 0 1 1 0 144 0
  wine reg delete 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' /v kelvane /f >/dev/null 2>&1
  start_kelvane || return 1
  expect_checked "Start with Windows" 0 || return 1
  click "Start with Windows" && expect_checked "Start with Windows" 1 || return 1
  local value expected
  reg_value "$RUN_KEY" kelvane
  value=$REG_DATA
  expected="\"$(windows_path "$CASE_DIR/kelvane.exe")\" /autostart"
  [ "$value" = "$expected" ] || { fail "Run value [$value], expected [$expected]"; return 1; }
  D close "$MAIN_CLASS" "$MAIN_CAPTION" || { fail "could not close the main window"; return 1; }
  wait_exit "$KPID" 5000 || { fail "kelvane still runs after Exit"; return 1; }

  # At login: the user types in notepad while kelvane starts.
  use_client notepad
  start_target || return 1
  local elsewhere=$WORK/cases/login
  rm -rf "$elsewhere" && mkdir -p "$elsewhere"
  local command=${value% /autostart}
  command=${command#\"}
  command=${command%\"}
  spawn "$elsewhere" wine "$command" /autostart
  KPID=$SPAWNED
  TYPE_DELAY=100
  local typed=' k10 k11 k12 k13 k14 k15 k16 k17 k18 k19 k20 k21 k22 k23 k24 k25'
  type_text "$typed"
  D wait-window KelvaneHookReady - 30000 >/dev/null || { fail "no hook-ready marker"; return 1; }
  expect_target "$typed" || return 1
  expect_visible "$MAIN_CLASS" "$MAIN_CAPTION" 0 "the main window"
  local more
  more=$(D no-message-box 500) || { fail "a message box: $more"; return 1; }
  [ -z "$(ls -A "$elsewhere")" ] || fail "files left in the folder it was started in: $(ls -A "$elsewhere")"
  ensure_scroll_modifier
  keys Scroll_Lock
  type_text 'kaa'
  # ... කා = U+0D9A U+0DCF
  expect_target "$typed"'කා' || return 1

  # Unticked in the settings window: the value is gone.
  D post-message "$MAIN_CLASS" "$MAIN_CAPTION" 0x8001 1 0x202 >/dev/null
  D wait-visible "$MAIN_CLASS" "$MAIN_CAPTION" 1 5000 || { fail "the tray click did not show the settings window"; return 1; }
  expect_checked "Start with Windows" 1 || return 1
  click "Start with Windows" && expect_checked "Start with Windows" 0 || return 1
  reg_not_there "$RUN_KEY" kelvane || fail "the Run value is still there: $REG_DATA"
}

# Typed the moment notepad shows, right after kelvane is ready: in English
# mode (helper and smart typing off) every key reaches notepad as typed, as
# without kelvane.
case_first_keys_english() {
  new_case_dir
  write_settings 0 0 1 1 144 0
  use_client notepad
  launch_kelvane
  D wait-window KelvaneHookReady - 30000 >/dev/null || { fail "no hook-ready marker"; return 1; }
  start_target || return 1
  TYPE_DELAY=60
  type_text 'kaa kr '
  expect_target 'kaa kr '
}

# Return and the key after it arrive: kaa kr, Return, k at 80 ms a key in
# notepad, in Sinhala mode.
case_return_then_key() {
  new_case_dir
  write_settings 1 1 1 1 144 0
  use_client notepad
  start_kelvane && start_target || return 1
  TYPE_DELAY=80
  type_text 'kaa kr'
  keys Return
  type_text 'k'
  local expected
  expected=$(lab_type 'kaa kr')$'\r\n'$(lab_type 'k') || return 1
  # කා ක්ර්, a new line, ක්
  expect_target "$expected"
}

# The first run as a new user meets it: the "Info" message, OK, then notepad
# at once and typing at 100 ms a key: every key reaches notepad (no window of
# kelvane's takes the foreground late).
case_first_run_then_type() {
  new_case_dir
  launch_kelvane
  D wait-window '#32770' Info 30000 >/dev/null || { fail "no 'Info' message on the first run"; return 1; }
  D dismiss Info 5000 || { fail "could not dismiss the 'Info' message"; return 1; }
  use_client notepad
  start_target || return 1
  TYPE_DELAY=100
  local typed=' k10 k11 k12 k13 k14 k15 k16 k17 k18 k19 k20 k21 k22 k23 k24 k25 k26 k27 k28 k29 k30'
  type_text "$typed"
  expect_target "$typed"
}

# The installer, silent, in the run's prefix (a default one, as a user's): it
# installs for the user alone, with a Start menu entry whose target starts
# the program (which types in notepad), the Run value for /AUTOSTART and an
# entry in Apps & features; an install over it closes the running program
# and keeps settings.ini, kelvane.ini and a learned word; the uninstaller
# removes every program file, the entry, the Run value and the Start menu
# entry, and (silent) keeps the learned words.
UNINSTALL_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\kelvane'
RUN_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
# Wine's reg prints the key and the value with status 0, or says on stdout
# that the key or the value is missing with status 1 (the run's locale is
# C). Anything else is a reg that failed: under load Wine now and then does
# not start a program at all. That is no answer, so the query is tried again
# (what it printed goes to the case's log), and after four failures the case
# fails with that, not with "no value".
REG_DATA=
reg_value() {  # KEY NAME: REG_DATA := the value's data; status 1 when there is none, 2 when reg kept failing
  local out rc try err=$WORK/reg.err
  REG_DATA=
  for try in 1 2 3 4; do
    rc=0
    out=$(wine reg query "$1" /v "$2" 2>"$err" | tr -d '\r') || rc=$?
    if ((rc == 0)); then
      REG_DATA=$(printf '%s\n' "$out" | sed -n "s/^ *$2 \{1,\}REG_[A-Z_]* \{1,\}//p")
      [ -n "$REG_DATA" ] && return 0
    elif ((rc == 1)) && grep -q '^reg: Unable to find the specified registry \(key\|value\)$' <<<"$out"; then
      return 1
    fi
    note "reg query $1 /v $2 failed (try $try, rc $rc): $(tr '\n' '|' <<<"$out") $(tr '\n' '|' <"$err")"
    sleep 0.5
  done
  fail "reg query $1 /v $2 kept failing"
  return 2
}
run_setup() {  # ARGS...: the installer, as the user runs it (Wine's menu builder left out)
  note "kelvane-setup.exe $*"
  (cd "$WORK" && WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d" timeout 120 wine "$SETUP" "$@") \
    >>"$CASE_LOG" 2>&1 || fail "kelvane-setup.exe $* failed"
}
case_installer() {
  local profile dir lnk
  [ -f "$SETUP" ] || { fail "no $SETUP (scripts/build.sh dist makes it)"; return 1; }
  profile=$WINEPREFIX/drive_c/users/$(id -un)/AppData
  dir=$profile/Local/Programs/kelvane
  lnk="$profile/Roaming/Microsoft/Windows/Start Menu/Programs/kelvane.lnk"
  [ ! -e "$dir" ] || { fail "$dir is there before the install"; return 1; }
  installer_steps && return 0
  # Nothing of it stays for the next cases: a new Wine session would start
  # the program from the Run value.
  wine reg delete "$RUN_KEY" /v kelvane /f >>"$CASE_LOG" 2>&1
  wine reg delete "$UNINSTALL_KEY" /f >>"$CASE_LOG" 2>&1
  rm -rf "$dir" "$lnk"
  return 1
}
installer_steps() {
  local run f

  run_setup /S /AUTOSTART || return 1
  for f in kelvane.exe code.txt sinhala.lex README.html uninstall.exe; do
    [ -f "$dir/$f" ] || fail "installed: no $f"
  done
  [ -f "$lnk" ] || fail "no Start menu entry"
  reg_value "$RUN_KEY" kelvane || fail "no Run value after /AUTOSTART"
  run=$REG_DATA
  [ "$run" = '"C:\users\'"$(id -un)"'\AppData\Local\Programs\kelvane\kelvane.exe" /autostart' ] ||
    fail "Run value: $run"
  reg_value "$UNINSTALL_KEY" QuietUninstallString ||
    { fail "no entry in Apps & features"; wine reg query "$UNINSTALL_KEY" >>"$CASE_LOG" 2>&1; }
  [ -z "$CASE_ERROR" ] || return 1

  # The Start menu entry starts the program, which types in notepad.
  CASE_DIR=$dir
  write_settings 0 1 1 1 144 0
  printf 'SmartTyping=0\r\n' >"$dir/kelvane.ini"
  # A word learned before: ගෙදර = U+0D9C U+0DD9 U+0DAF U+0DBB
  printf 'ගෙදර\t3\tgedara\r\n' >"$dir/userwords.txt"
  cp "$dir/settings.ini" "$dir/kelvane.ini" "$dir/userwords.txt" "$WORK/"
  spawn "$WORK" wine start /unix "$lnk"
  wait_kelvane_ready || return 1
  use_client notepad
  start_target || return 1
  keys Scroll_Lock
  type_text 'kaa '
  # කා = U+0D9A U+0DCF
  expect_target 'කා ' || return 1

  # An install over it closes the program and keeps the user's files and choice.
  run_setup /S || return 1
  D wait-gone "$MAIN_CLASS" "$MAIN_CAPTION" 1000 || fail "the install left the program running"
  for f in settings.ini kelvane.ini userwords.txt; do
    cmp -s "$WORK/$f" "$dir/$f" || fail "the upgrade changed $f: $(cat -A "$dir/$f" 2>&1)"
  done
  reg_value "$RUN_KEY" kelvane || fail "the upgrade dropped the Run value"
  [ -z "$CASE_ERROR" ] || return 1

  # The uninstaller (it runs on from a copy of itself, so its files are watched).
  (cd "$WORK" && wine "$dir/uninstall.exe" /S) >>"$CASE_LOG" 2>&1
  poll 60000 test ! -e "$dir/uninstall.exe" || { fail "the uninstaller did not finish"; return 1; }
  poll 10000 reg_not_there "$UNINSTALL_KEY" DisplayName || fail "the entry in Apps & features is still there"
  f=$(cd "$dir" && find . -type f | sort | tr '\n' ' ')
  [ "$f" = "./userwords.txt " ] || fail "left after the uninstall: $f"
  reg_value "$RUN_KEY" kelvane && fail "the Run value is still there"
  [ ! -e "$lnk" ] || fail "the Start menu entry is still there"
  [ -z "$CASE_ERROR" ] || return 1
  # The learned words are the user's: removed by hand here, as the user would.
  rm -rf "$dir"
}
reg_not_there() {  # KEY NAME: the value is gone (a reg that kept failing is no answer)
  local rc=0
  reg_value "$@" || rc=$?
  ((rc == 1))
}

# The Clipboard engine while another program reads the clipboard at every
# change, as clipboard history and clipboard managers do (the driver's
# clipboard-reader, which ignores the marks that ask it not to): its reads
# are not the application's, and no paste of ours is replaced before
# notepad has read it. The reader runs from before the first key, or starts
# in the middle of the sentence, while the clipboard holds a paste of ours.
# The text is exact; the reader must have read our pastes, or the case
# shows nothing.
clipboard_reader_run() {  # DELAY_MS start|midway
  local first='api passe kathakaramu ' second='eya kiwwa eka hari kiyala ' expected reads
  local lab=${KELVANE_LAB:-$ROOT/build/native/kvlab}
  [ -f "$DIST/code.txt" ] || { fail "no code.txt in $DIST"; return 1; }
  new_case_dir "$DIST/code.txt"
  write_settings 0 1 2 1 144 0
  use_client notepad
  expected=$(cd "$CASE_DIR" && "$lab" -f code.txt type "$first$second") || { fail "kvlab failed"; return 1; }
  local when='running from the start'
  [ "$2" = midway ] && when='started mid-sentence'
  note "$1 ms a key, the reader $when: expected '$expected'"
  start_kelvane || return 1
  [ "$2" = start ] && { start_clipboard_reader || return 1; }
  start_target || return 1
  D clipboard-set "the user's text" || { fail "clipboard-set"; return 1; }
  keys Scroll_Lock
  TYPE_DELAY=$1 type_text "$first"
  [ "$2" = midway ] && { start_clipboard_reader || return 1; }
  TYPE_DELAY=$1 type_text "$second"
  expect_target "$expected" 15000 || return 1
  keys Scroll_Lock
  poll_clipboard "the user's text"
  reads=$(grep -c '^reads' "$CASE_DIR/reader.txt")
  note "the reader read the clipboard $reads times"
  [ "$reads" -ge 3 ] || fail "the clipboard reader read only $reads times"
}
start_clipboard_reader() {
  (cd "$CASE_DIR" && exec wine "$DRIVER" clipboard-reader) >"$CASE_DIR/reader.txt" 2>>"$CASE_LOG" &
  CASE_PIDS+=("$!")
  disown "$!"
  poll 10000 grep -q listening "$CASE_DIR/reader.txt" || { fail "the clipboard reader did not start"; return 1; }
}

case_clipboard_reader() {
  local delay when
  for when in start midway; do
    for delay in ${CLIPBOARD_READER_DELAYS:-100 30}; do
      clipboard_reader_run "$delay" "$when" || return 1
      end_case
    done
  done
}

# The cases that run in a default Wine prefix; they run last, after one switch of the prefix.
DEFAULT_PREFIX_CASES=(first_key first_key_untimed first_key_busy exit_restart mouse_click ctrl_shortcuts clipboard_copy smart_switch_first_key
  startup_no_language_file startup_bad_smiley startup_text_settings startup_bom startup_random_bytes
  smart_typing smart_typing_fast smart_typing_loans smart_typing_formal clipboard_pace clipboard_reader
  first_run_then_type first_keys_english return_then_key pick_then_exit start_elsewhere read_only_folder start_with_windows
  installer)
# Run by name only, not in the whole run, in a default prefix: none now.
BY_NAME_CASES=()
ALL_CASES=(first_run sendinput_words clipboard_words clipboard_restored scroll_lock shifter_key smiley joiner ctrl_letter
  word_break another_window helper_bar main_window_options second_instance turn_off_on real_data
  "${DEFAULT_PREFIX_CASES[@]}")

# ---- the run ------------------------------------------------------------------------

# Kills the case's processes and waits until the program's windows are gone,
# so that the next case does not meet a running instance.
end_case() {
  local pid
  for pid in "${CASE_PIDS[@]}"; do kill -9 "$pid" 2>/dev/null; done
  for pid in "${CASE_PIDS[@]}"; do wait_exit "$pid" 10000 || note "process $pid did not end"; done
  note "processes ended"
  CASE_PIDS=()
  # Nothing of the case is left for the next: no read-only folder, no files in
  # the profile (they would be read first), no entry that starts at login.
  release_read_only
  [ "$CASE_NAME" = read_only_folder ] && rm -rf "$(profile_dir)"
  [ "$CASE_NAME" = start_with_windows ] &&
    wine reg delete 'HKCU\Software\Microsoft\Windows\CurrentVersion\Run' /v kelvane /f >/dev/null 2>&1
  # The Wine server destroys a dead process's windows at once; after a
  # failure the whole session starts afresh.
  if [ -n "$CASE_ERROR" ]; then
    note "restarting the Wine session"
    restart_wine_session
  fi
}

# One idle Wine process keeps the Wine server and desktop up: the cases do
# not pay for their start, and the desktop, which resets the modifier map
# when it starts, starts only once.
start_keeper() {
  (cd "$WORK" && exec wine "$DRIVER" idle) >>"$WORK/logs/wineboot.log" 2>&1 &
  KEEPER_PID=$!
  disown "$KEEPER_PID"
}
stop_wine_session() {
  kill -9 "$KEEPER_PID" 2>/dev/null
  wineserver -k >/dev/null 2>&1
  # Once a server with no client left lingered and the wait never ended: it
  # is killed again after a while rather than waited for for ever.
  timeout 20 wineserver -w >/dev/null 2>&1 || { wineserver -k 9 >/dev/null 2>&1; timeout 10 wineserver -w >/dev/null 2>&1; }
}
restart_wine_session() { stop_wine_session; start_keeper; }

# The cases that matter to users run in a default Wine prefix, as a user's
# Wine is; the bench's own cases run with `Managed=N` for Wine's X11 driver:
# there is no window manager, and in a default prefix Wine waits about 2 s
# for one each time a window is first shown, hidden or destroyed. The mode is
# a registry value of the one prefix; the Wine session restarts when it changes.
PREFIX_MODE=
use_prefix_mode() {  # bench|default
  [ "$PREFIX_MODE" = "$1" ] && return 0
  stop_wine_session
  if [ "$1" = bench ]; then
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
  else
    wine reg delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f
  fi >>"$WORK/logs/wineboot.log" 2>&1
  stop_wine_session
  start_keeper
  PREFIX_MODE=$1
  echo "run-e2e: Wine prefix mode: $1"
}

run_case() {
  local start elapsed
  CASE_NAME=$1
  CASE_LOG=$WORK/logs/$1.log
  CASE_ERROR=
  TYPE_DELAY=50
  use_client target
  if [[ " ${DEFAULT_PREFIX_CASES[*]} ${BY_NAME_CASES[*]} " == *" $1 "* ]]; then use_prefix_mode default; else use_prefix_mode bench; fi
  : >"$CASE_LOG"
  start=$(now_ms)
  CASE_START=$start
  if ! "case_$1" || [ -n "$CASE_ERROR" ]; then
    [ -z "$CASE_ERROR" ] && CASE_ERROR="failed"
  fi
  end_case
  elapsed=$(now_ms)
  elapsed=$(((elapsed - start) / 100))
  if [ -z "$CASE_ERROR" ]; then
    printf 'PASS %-22s (%d.%d s)\n' "$1" $((elapsed / 10)) $((elapsed % 10))
    PASSED=$((PASSED + 1))
  else
    printf 'FAIL %-22s (%d.%d s): %s\n' "$1" $((elapsed / 10)) $((elapsed % 10)) "$CASE_ERROR"
    grep -v '^FAIL: ' "$CASE_LOG" | tail -n 8 | sed 's/^/     | /'
    FAILED=$((FAILED + 1))
  fi
}

setup() {
  local t0
  t0=$(now_ms)
  # A free display; Xvfb writes its number to fd 3 once it accepts clients.
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$WORK/display" >"$WORK/logs/xvfb.log" 2>&1 &
  XVFB_PID=$!
  poll 10000 test -s "$WORK/display" || { echo "run-e2e: Xvfb did not start" >&2; return 1; }
  export DISPLAY=:$(head -n1 "$WORK/display")
  poll 5000 xdpyinfo >/dev/null 2>&1 || { echo "run-e2e: display $DISPLAY does not answer" >&2; return 1; }
  export WINEPREFIX=$WORK/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
  wineboot -i >"$WORK/logs/wineboot.log" 2>&1 || { echo "run-e2e: wineboot failed" >&2; return 1; }
  # Sinhala glyphs for the program's Tahoma text.
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Iskoola Pota' /d 'Noto Sans Sinhala' /f \
    >>"$WORK/logs/wineboot.log" 2>&1
  # The icon and picture files: the shipped ones, or stand-ins where the data is missing.
  mkdir -p "$WORK/data"
  local f
  for f in si en mx; do
    if [ -f "$DIST/$f" ]; then
      cp "$DIST/$f" "$WORK/data/$f"
    else
      echo "run-e2e: note: $DIST/$f is missing; using a generated stand-in"
      case $f in
        si) convert -size 32x32 xc:orange "ico:$WORK/data/si" ;;
        en) convert -size 32x32 xc:navy "ico:$WORK/data/en" ;;
        mx) convert -size 300x60 xc:white "bmp3:$WORK/data/mx" ;;
      esac
    fi
  done
  use_prefix_mode bench >/dev/null
  echo "run-e2e: display $DISPLAY, Wine prefix ready in $((($(now_ms) - t0) / 1000)) s"
}

# Sourced (by load-test.sh): the helpers only; the caller runs setup itself.
[ "${BASH_SOURCE[0]}" != "$0" ] && return 0

PASSED=0
FAILED=0
[ ${#SELECTED[@]} -eq 0 ] && SELECTED=("${ALL_CASES[@]}")
for c in "${SELECTED[@]}"; do
  declare -F "case_$c" >/dev/null || { echo "run-e2e: unknown case '$c' (${ALL_CASES[*]})" >&2; exit 2; }
done

RUN_START=$(now_ms)
setup || exit 1
for c in "${SELECTED[@]}"; do run_case "$c"; done
echo "run-e2e: $(((($(now_ms) - RUN_START)) / 1000)) s in all"
echo "$PASSED passed, $FAILED failed"
[ "$FAILED" -eq 0 ]
