#!/usr/bin/env bash
# Build and run: installs what is missing, builds the Windows program into
# dist/kelvane/, and starts dist/kelvane/kelvane.exe from its folder under
# Wine, together with Wine's Notepad to type into.
#
#   scripts/run.sh              build, then run
#   scripts/run.sh --no-build   run what dist/kelvane/ holds
#
# With a display ($DISPLAY set): starts both and waits until kelvane ends
# (click the tray icon for the main window; closing it ends the program).
# Without one: starts a virtual display, turns Sinhala mode on with Scroll
# Lock, types a romanized sample sentence into Notepad, prints the text Notepad
# received and saves a screenshot with the helper bar to dist/screenshot.png.
#
# Wine runs in its own prefix, build/wine (WINEPREFIX overrides it).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

SAMPLE=${KELVANE_SAMPLE:-"shrii laqkaava mama gedhara yanavaa"}
BUILD=1
[ "${1:-}" = "--no-build" ] && BUILD=0

if [ "$BUILD" = 1 ]; then
  bash scripts/install-deps.sh
  bash scripts/build.sh win dist
fi

APP_DIR=$ROOT/dist/kelvane
DRIVER=$ROOT/build/win/tests/e2e/e2e-driver.exe
[ -f "$APP_DIR/kelvane.exe" ] || { echo "run.sh: $APP_DIR/kelvane.exe is missing" >&2; exit 1; }

export WINEPREFIX=${WINEPREFIX:-$ROOT/build/wine}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}

XVFB_PID=
HEADLESS=0
[ -z "${DISPLAY:-}" ] && HEADLESS=1
PIDS=()
HAD_SETTINGS=1
[ -f "$APP_DIR/settings.ini" ] || HAD_SETTINGS=0

cleanup() {
  local pid
  if [ "$HEADLESS" = 1 ]; then
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    wineserver -k >/dev/null 2>&1 || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    # The headless run leaves the folder as it was built.
    [ "$HAD_SETTINGS" = 0 ] && rm -f "$APP_DIR/settings.ini"
  fi
  return 0
}
trap cleanup EXIT

poll() {  # TIMEOUT_SECONDS COMMAND...
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -ge "$end" ] && return 1
    sleep 0.1
  done
}
D() { wine "$DRIVER" "$@"; }

if [ "$HEADLESS" = 1 ]; then
  displayfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 &
  XVFB_PID=$!
  poll 10 test -s "$displayfile" || { echo "run.sh: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=:$(head -n1 "$displayfile")
  rm -f "$displayfile"
  echo "run.sh: no display; started Xvfb on $DISPLAY"
fi

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "run.sh: creating the Wine prefix $WINEPREFIX (once)"
  wineboot -i >/dev/null 2>&1
  # Sinhala glyphs for text the program asks for in Tahoma, and a Sinhala
  # font in Notepad.
  {
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'Iskoola Pota' /d 'Noto Sans Sinhala' /f
    wine reg add 'HKCU\Software\Microsoft\Notepad' /v lfFaceName /d 'Noto Sans Sinhala' /f
    wine reg add 'HKCU\Software\Microsoft\Notepad' /v iPointSize /t REG_DWORD /d 160 /f
  } >/dev/null 2>&1
fi

# The program from its own folder (its current directory).
(cd "$APP_DIR" && exec wine kelvane.exe) >/dev/null 2>&1 &
KPID=$!
PIDS+=("$KPID")

# Wine needs a modifier for Scroll Lock, or it adds a second Scroll Lock press
# at the next key. Wine's desktop resets the map when it starts, and a Wine
# program reads it when it starts: add it once kelvane is up, before Notepad.
scroll_lock_ready() { xmodmap -pm | grep -q Scroll_Lock; }
add_scroll_lock_modifier() {
  scroll_lock_ready || xmodmap -e 'add mod3 = Scroll_Lock' 2>/dev/null || true
  poll 5 scroll_lock_ready || echo "run.sh: warning: Scroll Lock has no modifier" >&2
}

if [ -f "$DRIVER" ]; then
  if [ "$HEADLESS" = 1 ] && [ "$HAD_SETTINGS" = 0 ]; then
    # A first run greets the user with a message box before the hook exists.
    D wait-window '#32770' Info 60000 >/dev/null && D dismiss Info 5000 || true
  fi
  # The hook is installed once this window exists (and answers). On a first
  # run with a display, kelvane waits until the user has read its message.
  if ! D ping KelvaneHookReady - 120000; then
    [ "$HEADLESS" = 1 ] && { echo "run.sh: kelvane did not start" >&2; exit 1; }
    echo "run.sh: kelvane has not finished starting (a message box open?); going on" >&2
  fi
else
  sleep 5
fi
add_scroll_lock_modifier

wine notepad >/dev/null 2>&1 &
PIDS+=($!)

if [ "$HEADLESS" = 0 ]; then
  echo "run.sh: kelvane is running (tray icon). Press Scroll Lock in Notepad and type romanized Sinhala,"
  echo "        e.g. '$SAMPLE'. Close kelvane's main window (tray icon, then the close box) to end."
  wait "$KPID" || true
  exit 0
fi

# Headless: show the program doing its job.
[ -f "$DRIVER" ] || { echo "run.sh: $DRIVER is missing (scripts/build.sh win)" >&2; exit 1; }
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Untitled - Notepad$' | head -n1)
[ -n "$wid" ] || { echo "run.sh: Notepad did not appear" >&2; exit 1; }
xdotool windowfocus --sync "$wid"
D focus Notepad - 5000 || true

echo "run.sh: Scroll Lock, then typing: $SAMPLE"
xdotool key Scroll_Lock
xdotool type --delay 80 -- "$SAMPLE"

# Read until the text stops changing.
text=$(D text Notepad -)
for _ in $(seq 20); do
  sleep 0.3
  again=$(D text Notepad -)
  [ "$again" = "$text" ] && break
  text=$again
done
echo "run.sh: Notepad received: $text"

import -display "$DISPLAY" -window root "$ROOT/dist/screenshot.png"
echo "run.sh: screenshot: dist/screenshot.png"
