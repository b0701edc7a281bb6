#!/usr/bin/env bash
# Load test of kelvane.exe under Wine: a 2,000-character romanized text typed
# by xdotool as fast as it goes, with the shipped code.txt, into the bench's
# edit control; the text that arrives must equal, character for character,
# what the lab (kvlab type, same rules on the simulated desktop) predicts.
#
#   tests/e2e/load-test.sh [--keep] [--runs N] [--engines "1 2"] [--delays "0"] [--client notepad] [--busy N]
#                          [--chars N] [--trace DIR] [--without] [--erase-only-what-differs]
#
# --client notepad: types into Wine's notepad, in a default Wine prefix (as a
# user's Wine is), instead of the bench's own target; --busy N: N busy loops
# run beside kelvane the whole time (a loaded machine); --chars N: only the
# text's first N characters; --trace DIR: kelvane runs with /trace, is closed
# by its Exit after each run, and its trace goes to DIR/trace-RUN.txt, with
# the run's times (xdotool's start and end, the final text) in DIR/times-RUN.txt.
# --without: the same typing with no kelvane running (the text arrives as
# typed): what the system and the application take on their own.
# --erase-only-what-differs: kelvane.ini turns that option on (a letter erases
# only what differs from its syllable's text before).
# --engines: settings.ini OutputEngine values (1 SendInput, 2 Clipboard);
# --delays: xdotool type --delay values in ms (measured: a character every half
# delay, so --delay 130 types one every 65 ms, 15 a second; 0 is as fast as
# it goes). Each (engine, delay) pair runs
# N times (default 3), each from a fresh program start. Prints one line per
# run: the rate (romanized characters per second, from the start of xdotool
# until the edit control holds its final text) and MATCH, or DIFF with the
# first differing position and both sides around it with code points.
# Needs scripts/build.sh native win dist. The exit status is non-zero when a
# run diverged. Timing depends on the machine's load.
set -uo pipefail

LT_HERE=$(cd "$(dirname "$0")" && pwd)
LT_RUNS=3
LT_ENGINES="1 2"
LT_DELAYS="0"
LT_KEEP=0
LT_STABLE_MS=${LT_STABLE_MS:-30000}
LT_CLIENT=target
LT_BUSY=0
LT_CHARS=2000
LT_TRACE=
LT_WITHOUT=0
LT_ONLY_DIFF=0
while [ $# -gt 0 ]; do
  case $1 in
    --keep) LT_KEEP=1 ;;
    --runs) LT_RUNS=$2; shift ;;
    --engines) LT_ENGINES=$2; shift ;;
    --delays) LT_DELAYS=$2; shift ;;
    --client) LT_CLIENT=$2; shift ;;
    --busy) LT_BUSY=$2; shift ;;
    --chars) LT_CHARS=$2; shift ;;
    --trace) LT_TRACE=$(mkdir -p "$2" && cd "$2" && pwd) || exit 2; shift ;;
    --without) LT_WITHOUT=1 ;;
    --erase-only-what-differs) LT_ONLY_DIFF=1 ;;
    -h | --help) sed -n '2,29p' "$0"; exit 0 ;;
    *) echo "load-test: unknown argument '$1'" >&2; exit 2 ;;
  esac
  shift
done

set --
# shellcheck source=run-e2e.sh
source "$LT_HERE/run-e2e.sh"
KEEP=$LT_KEEP
if [ -n "$LT_TRACE" ]; then
  launch_kelvane() {
    spawn "$CASE_DIR" wine kelvane.exe /trace trace.txt
    KPID=$SPAWNED
  }
fi
LAB=${KELVANE_LAB:-$ROOT/build/native/kvlab}
[ -x "$LAB" ] || { echo "load-test: missing $LAB (build with scripts/build.sh native)" >&2; exit 2; }
[ -f "$DIST/code.txt" ] || { echo "load-test: missing $DIST/code.txt" >&2; exit 2; }

# The text: common romanized words picked by a fixed linear congruential
# sequence, a space between words, cut at 2,000 characters.
WORDS=(aayuboovan mama gedhara yanavaa pothak kiyavanavaa siqhala bhaaShaava vidhyaalaya
  prashnaya shrii laqkaava amma thaaththa paasala guruvarayaa lamayi vathura kaema kaalaya
  hoDhayi loku podi rata nagaraya mahaththayaa oyaa api eyaa giyaa aavaa dhaen)
TEXT=
seed=12345
while [ ${#TEXT} -lt 2000 ]; do
  seed=$(((seed * 1103515245 + 12345) % 2147483648))
  TEXT+="${WORDS[$(((seed >> 16) % ${#WORDS[@]}))]} "
done
TEXT=${TEXT:0:$LT_CHARS}
printf '%s' "$TEXT" >"$WORK/romanized.txt"

# Reads the edit control's text into FILE.
read_target() {  # FILE
  (cd "$WORK" && wine "$DRIVER" text "$TARGET_CLASS" "$TARGET_TITLE") >"$1" 2>>"$CASE_LOG"
}

# Compares two UTF-8 files; prints MATCH, or DIFF with the first differing
# position (0-based, in characters) and both sides around it with code points.
compare_files() {  # PREDICTED GOT
  python3 - "$1" "$2" <<'EOF'
import sys
want = open(sys.argv[1], encoding="utf-8").read()
got = open(sys.argv[2], encoding="utf-8").read()
if want == got:
    print("MATCH (%d characters)" % len(want))
    sys.exit(0)
i = next((k for k in range(min(len(want), len(got))) if want[k] != got[k]), min(len(want), len(got)))
def show(s):
    part = s[max(0, i - 4):i + 8]
    return "'%s' [%s]" % (part, " ".join("U+%04X" % ord(c) for c in part))
print("DIFF at %d of %d predicted / %d got: predicted %s got %s" % (i, len(want), len(got), show(want), show(got)))
sys.exit(1)
EOF
}

# One run: a fresh program with OutputEngine ENGINE, Sinhala on, the text typed
# DELAY ms apart; waits until the text is the predicted one or stops changing.
load_run() {  # ENGINE DELAY INDEX
  local engine=$1 delay=$2 predicted=$WORK/predicted-$1.txt got t0 t1 tdone last_change prev=
  CASE_NAME=load-e$1-d$2-r$3
  CASE_LOG=$WORK/logs/$CASE_NAME.log
  CASE_ERROR=
  CASE_START=$(now_ms)
  : >"$CASE_LOG"
  new_case_dir "$DIST/code.txt"
  write_settings 0 0 "$engine" 1 144 0
  [ "$LT_ONLY_DIFF" = 1 ] && printf 'SmartTyping=0\r\nEraseOnlyWhatDiffers=1\r\n' >"$CASE_DIR/kelvane.ini"
  use_client "$LT_CLIENT"
  if { [ "$LT_WITHOUT" = 1 ] || start_kelvane; } && start_target; then
    [ "$LT_WITHOUT" = 1 ] || keys Scroll_Lock
    sleep 0.3
    got=$WORK/got.txt
    t0=$(now_ms)
    xdotool type --delay "$delay" -- "$TEXT"
    t1=$(now_ms)
    note "xdotool done in $((t1 - t0)) ms"
    # Poll until the text equals the prediction, or has not changed for LT_STABLE_MS
    # (the last change is the completion), or 300 s pass.
    last_change=$t1
    tdone=
    while :; do
      local tr
      tr=$(now_ms)
      read_target "$got"
      if cmp -s "$got" "$predicted"; then tdone=$tr; break; fi
      if [ -n "$prev" ] && cmp -s "$got" "$prev"; then
        (($(now_ms) - last_change >= LT_STABLE_MS)) && { tdone=$last_change; break; }
      else
        last_change=$tr
        note "text: $(wc -m <"$got") characters"
        cp "$got" "$WORK/prev.txt"
        prev=$WORK/prev.txt
      fi
      (($(now_ms) - t0 >= 300000)) && { tdone=$(now_ms); note "still changing after 300 s"; break; }
      sleep 0.2
    done
    local ms=$((tdone - t0)) result
    if ! cmp -s "$got" "$predicted"; then
      # Diagnostics for the log: who has the foreground, does the program
      # answer, do slow keys still arrive.
      note "foreground: $(D foreground)"
      D ping KelvaneHookReady - 3000 || note "kelvane does not answer"
      xdotool type --delay 100 -- ' ka'
      sleep 1
      read_target "$WORK/after.txt"
      note "after typing ' ka' slowly: $(tail -c 40 "$WORK/after.txt" | od -An -c | tr -s ' \n' ' ')"
      cp "$got" "$WORK/got-$CASE_NAME.txt"
    fi
    local rate
    if result=$(compare_files "$predicted" "$got"); then
      rate="$(awk -v ms="$ms" -v chars="${#TEXT}" 'BEGIN { printf "%.1f", chars * 1000 / ms }') chars/s"
    else
      LT_DIVERGED=$((LT_DIVERGED + 1))
      rate="no rate (the text stopped changing)"
    fi
    printf 'engine %s delay %2s run %s: %5d ms xdotool, %6d ms to final text, %s; %s\n' \
      "$engine" "$delay" "$3" $((t1 - t0)) "$ms" "$rate" "$result"
    if [ -n "$LT_TRACE" ] && [ "$LT_WITHOUT" = 0 ]; then
      printf 'xdotool start 0 ms\nxdotool end %d ms\nfinal text %d ms\n' $((t1 - t0)) "$ms" >"$LT_TRACE/times-$CASE_NAME.txt"
      if D close "$MAIN_CLASS" "$MAIN_CAPTION" && wait_exit "$KPID" 20000 && [ -f "$CASE_DIR/trace.txt" ]; then
        cp "$CASE_DIR/trace.txt" "$LT_TRACE/trace-$CASE_NAME.txt"
      else
        echo "load-test: no trace from $CASE_NAME" >&2
      fi
    fi
  else
    printf 'engine %s delay %2s run %s: ERROR %s\n' "$engine" "$delay" "$3" "$CASE_ERROR"
    grep -v '^FAIL: ' "$CASE_LOG" | tail -n 6 | sed 's/^/     | /'
    LT_DIVERGED=$((LT_DIVERGED + 1))
  fi
  end_case
}

setup || exit 1
[ "$LT_CLIENT" = target ] || use_prefix_mode default
LT_BUSY_PIDS=()
for ((b = 0; b < LT_BUSY; b++)); do
  (while :; do :; done) &
  LT_BUSY_PIDS+=($!)
done
trap 'kill "${LT_BUSY_PIDS[@]}" 2>/dev/null; cleanup' EXIT
[ "$LT_BUSY" -gt 0 ] && echo "load-test: $LT_BUSY busy loops beside it"
for e in $LT_ENGINES; do
  opt=
  [ "$e" = 2 ] && opt=--clipboard
  if [ "$LT_WITHOUT" = 1 ]; then
    printf '%s' "$TEXT" >"$WORK/predicted-$e.txt"
    continue
  fi
  (printf '%s\n' "$TEXT" | "$LAB" -f "$DIST/code.txt" $opt type | tr -d '\n') >"$WORK/predicted-$e.txt" ||
    { echo "load-test: kvlab type failed" >&2; exit 2; }
done
echo "load-test: ${#TEXT} romanized characters, ${#WORDS[@]} words; predicted $(python3 -c 'import sys; print(len(open(sys.argv[1], encoding="utf-8").read()))' "$WORK/predicted-${LT_ENGINES%% *}.txt") Sinhala characters"
LT_DIVERGED=0
for e in $LT_ENGINES; do
  for d in $LT_DELAYS; do
    for ((r = 1; r <= LT_RUNS; r++)); do load_run "$e" "$d" "$r"; done
  done
done
echo "load-test: $LT_DIVERGED run(s) diverged or failed"
[ "$LT_DIVERGED" -eq 0 ]
