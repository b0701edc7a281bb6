#!/usr/bin/env bash
# Screenshots of kelvane under Wine, on a virtual 1280x800 display: the
# settings window and smart typing's candidate bar over Wine's notepad.
#
#   tests/e2e/screenshots.sh OUT_DIR [DPI...]     (default DPI: 96)
#
# For each DPI (96 is 100 % scaling, 144 is 150 %, 192 is 200 %) the Wine
# prefix's LogPixels is set and OUT_DIR gets screen-DPI.png (the whole
# screen), settings-window-DPI.png and candidate-bar-DPI.png (the bottom of
# the screen with the bar). The quick start's pictures
# (docs/quickstart/pictures/) are the 96 DPI ones:
#
#   tests/e2e/screenshots.sh /tmp/shots && cp /tmp/shots/settings-window-96.png \
#     docs/quickstart/pictures/settings-window.png   (and candidate-bar)
#
# Needs dist/kelvane (scripts/build.sh win dist) and the end-to-end bench
# (its helpers are used here).
set -uo pipefail
OUT=${1:?usage: tests/e2e/screenshots.sh OUT_DIR [DPI...]}
shift
DPIS=("$@")
[ ${#DPIS[@]} -eq 0 ] && DPIS=(96)
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)

# shellcheck source=run-e2e.sh
source "$(dirname "$0")/run-e2e.sh"
setup || exit 1

# The letters typed for the bar: a word with six candidates.
WORD=${KELVANE_SHOT_WORD:-gedara}

shoot() {  # DPI
  local dpi=$1 wid
  CASE_NAME=shot-$dpi
  CASE_LOG=$WORK/logs/$CASE_NAME.log
  CASE_ERROR=
  CASE_START=$(now_ms)
  : >"$CASE_LOG"
  stop_wine_session
  {
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f
    wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' /v LogPixels /t REG_DWORD /d "$dpi" /f
  } >>"$CASE_LOG" 2>&1
  stop_wine_session
  start_keeper

  new_case_dir "$DIST/code.txt"
  cp "$DIST/sinhala.lex" "$DIST/loans.txt" "$CASE_DIR/"
  printf 'SmartTyping=1\r\n' >"$CASE_DIR/kelvane.ini"
  # Not minimized: the settings window shows.
  write_settings 0 1 1 0 144 0
  start_kelvane || return 1
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name "^$MAIN_CAPTION\$" | head -1)
  [ -n "$wid" ] || { fail "no settings window"; return 1; }
  sleep 1
  import -display "$DISPLAY" -window "$wid" "$OUT/settings-window-$dpi.png"

  use_client notepad
  start_target || return 1
  keys Scroll_Lock
  type_text "$WORD"
  # The bar lists six words (the label's text is the list, numbered).
  poll 10000 bar_has_six || { fail "the bar did not list six words"; return 1; }
  sleep 1
  import -display "$DISPLAY" -window root "$OUT/screen-$dpi.png"
  # The bar is along the bottom of the screen.
  local height=$((dpi * 28 / 96))
  convert "$OUT/screen-$dpi.png" -gravity south -crop "1280x$height+0+0" +repage "$OUT/candidate-bar-$dpi.png"
  echo "tests/e2e/screenshots.sh: $dpi DPI: $OUT/screen-$dpi.png"
  end_case
}

bar_has_six() {
  D child-text TForm2 - Static 0 >"$WORK/bar.txt" 2>/dev/null
  grep -q '6 ' "$WORK/bar.txt"
}

status=0
for dpi in "${DPIS[@]}"; do
  shoot "$dpi" || { echo "tests/e2e/screenshots.sh: $dpi DPI failed: $CASE_ERROR" >&2; tail -n 20 "$CASE_LOG" >&2; status=1; end_case; }
done
exit $status
