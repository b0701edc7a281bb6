#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing kelvane need.
# Idempotent: does nothing when everything is installed; runs `apt-get update`
# only when something is missing. Quiet unless it fails.
set -euo pipefail

PACKAGES=(
  # native build, unit tests, benchmarks, sanitizer and fuzz builds
  cmake g++ make libgtest-dev libbenchmark-dev clang libclang-rt-14-dev python3
  # the Windows cross build
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
  # running and testing the Windows program under Wine on a virtual display
  wine wine64 xvfb xdotool x11-utils x11-xserver-utils imagemagick fonts-noto-core
  # packaging, and the word list the language data is checked against
  zip hunspell-si
  # the per-user installer (makensis)
  nsis
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then
    SUDO=(sudo)
  else
    echo "install-deps: missing packages (${missing[*]}) and not root" >&2
    exit 1
  fi
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
export DEBIAN_FRONTEND=noninteractive
if ! { "${SUDO[@]}" apt-get update -q && "${SUDO[@]}" apt-get install -y -q "${missing[@]}"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "install-deps: failed to install: ${missing[*]}" >&2
  exit 1
fi
