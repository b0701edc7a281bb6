#!/usr/bin/env bash
# Builds kelvane.
#   scripts/build.sh [STEP...]     steps: lexicon native asan fuzz win dist (default: native win dist)
#
#   lexicon the Sinhala word list (build/lexicon/words.tsv and its licence notices),
#           built from Debian packages by tools/lexicon/build-lexicon.sh; rebuilt
#           only when those scripts change or the output is missing. The native
#           and dist steps run it first.
#   native  native build (core, unit tests, benchmarks, lab) in build/native
#   asan    the same with AddressSanitizer + UBSan in build/asan
#   fuzz    the fuzz targets (clang, libFuzzer, ASan + UBSan) in build/fuzz
#   win     Windows cross build (mingw-w64) in build/win: kelvane.exe, the lab's
#           kvlab.exe, and the end-to-end bench's e2e-target.exe / e2e-driver.exe
#   dist    dist/kelvane/ (kelvane.exe, the data files it reads from its
#           folder and the user's quick start README.html with its pictures,
#           ready to copy to a Windows machine), dist/kelvane.zip, and the
#           per-user installer dist/kelvane-setup.exe (NSIS, installer/)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
JOBS=${JOBS:-2}

step() { printf '\n== %s\n' "$*"; }

configure_and_build() {  # DIR [cmake options...]
  local dir=$1
  shift
  cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >"$dir.configure.log" 2>&1 ||
    { cat "$dir.configure.log" >&2; return 1; }
  cmake --build "$dir" -j"$JOBS"
}

build_lexicon() {
  # The stamp is a digest of the scripts and lists the word list is made from.
  local stamp
  stamp=$(cat tools/lexicon/*.sh tools/lexicon/*.py tools/lexicon/*.txt | sha256sum | cut -d' ' -f1)
  # The loans go beside the lexicon, as in the program's folder, so that kvlab
  # (which reads them from beside the lexicon it is given) measures the same.
  mkdir -p build/lexicon
  cp tools/lexicon/loans.txt build/lexicon/
  if [ -f build/lexicon/words.tsv ] && [ -d build/lexicon/LICENSES ] &&
     [ "$(cat build/lexicon/stamp 2>/dev/null)" = "$stamp" ]; then
    return 0
  fi
  step "word list (build/lexicon)"
  rm -f build/lexicon/stamp
  bash tools/lexicon/build-lexicon.sh build/lexicon
  echo "$stamp" >build/lexicon/stamp
}

# The word list compiled into the lexicon file smart typing reads
# (build/lexicon/sinhala.lex), by the lab just built.
compile_lexicon() {
  local list=build/lexicon/words.tsv out=build/lexicon/sinhala.lex
  if [ ! -f "$list" ]; then
    echo "build.sh: warning: no word list at $list: no lexicon for smart typing" >&2
    return 0
  fi
  if [ "$out" -nt "$list" ] && [ "$out" -nt build/native/kvlab ]; then return 0; fi
  step "lexicon ($out)"
  build/native/kvlab lexicon "$list" "$out.tmp" && mv "$out.tmp" "$out"
}

build_native() {
  build_lexicon
  step "native build (build/native)"
  mkdir -p build
  configure_and_build build/native
  compile_lexicon
}

build_asan() {
  step "sanitizer build (build/asan)"
  mkdir -p build
  configure_and_build build/asan -DKELVANE_SANITIZE=ON -DKELVANE_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
}

build_fuzz() {
  step "fuzz targets with clang/libFuzzer (build/fuzz)"
  mkdir -p build
  CC=clang CXX=clang++ configure_and_build build/fuzz -DKELVANE_FUZZ=ON -DKELVANE_TESTS=OFF -DKELVANE_BENCHMARKS=OFF
}

build_win() {
  step "Windows build (build/win)"
  mkdir -p build
  configure_and_build build/win -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake"
}

make_dist() {
  step "dist/kelvane and dist/kelvane.zip"
  local exe=build/win/app/win/kelvane.exe
  [ -f "$exe" ] || { echo "build.sh: $exe is missing (run the win step first)" >&2; return 1; }
  rm -rf dist/kelvane dist/kelvane.zip dist/kelvane-setup.exe
  mkdir -p dist/kelvane
  cp "$exe" dist/kelvane/
  # The files the program opens by bare name in its current directory.
  local f missing=()
  for f in si en mx; do
    if [ -f "data/$f" ]; then cp "data/$f" dist/kelvane/; else missing+=("data/$f"); fi
  done
  shopt -s nullglob
  local langs=(data/code*.txt)
  shopt -u nullglob
  if [ ${#langs[@]} -gt 0 ]; then cp "${langs[@]}" dist/kelvane/; else missing+=("data/code.txt"); fi
  [ -f data/smileys.txt ] && cp data/smileys.txt dist/kelvane/
  # The user's quick start, which the first-run message and the Help button
  # open, and its pictures; every link in it must lead to a file in the zip
  # (checked once everything is in).
  cp -r docs/quickstart/. dist/kelvane/
  # The licences of the sources of the Sinhala word list.
  build_lexicon
  mkdir -p dist/kelvane/licenses
  cp -r build/lexicon/LICENSES/. dist/kelvane/licenses/
  # The lexicon for smart typing (made by the native step).
  if [ -f build/lexicon/sinhala.lex ]; then cp build/lexicon/sinhala.lex dist/kelvane/; else missing+=("build/lexicon/sinhala.lex"); fi
  # The English loans smart typing offers for English words (our own list).
  cp tools/lexicon/loans.txt dist/kelvane/
  # The language-file lab, for people who edit code.txt.
  [ -f build/win/kvlab.exe ] && cp build/win/kvlab.exe dist/kelvane/
  if [ ${#missing[@]} -gt 0 ]; then
    echo "build.sh: warning: not in dist (missing): ${missing[*]}" >&2
  fi
  python3 tools/check-links.py dist/kelvane README.html
  (cd dist && zip -qr kelvane.zip kelvane)
  make_installer
  ls -l dist/kelvane dist/kelvane.zip dist/kelvane-setup.exe
}

# dist/kelvane-setup.exe from the files of dist/kelvane (installer/kelvane.nsi).
make_installer() {
  step "dist/kelvane-setup.exe"
  mkdir -p build/installer
  python3 installer/file-list.py dist/kelvane >build/installer/files.nsh
  local icon=()
  [ -f app/win/res/kelvane.ico ] && icon=(-DICON="$ROOT/app/win/res/kelvane.ico")
  makensis -V2 -DDIST="$ROOT/dist/kelvane" -DFILES="$ROOT/build/installer/files.nsh" \
    -DOUTFILE="$ROOT/dist/kelvane-setup.exe" "${icon[@]}" installer/kelvane.nsi
}

steps=("$@")
[ ${#steps[@]} -eq 0 ] && steps=(native win dist)
for s in "${steps[@]}"; do
  case $s in
    lexicon) build_lexicon ;;
    native) build_native ;;
    asan) build_asan ;;
    win) build_win ;;
    fuzz) build_fuzz ;;
    dist) make_dist ;;
    *) echo "build.sh: unknown step '$s' (lexicon native asan fuzz win dist)" >&2; exit 2 ;;
  esac
done
