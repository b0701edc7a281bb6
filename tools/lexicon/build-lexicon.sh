#!/usr/bin/env bash
# Builds the Sinhala word list from Debian packages.
#   tools/lexicon/build-lexicon.sh OUTDIR
#
# Writes OUTDIR/words.tsv (WORD<TAB>COUNT<TAB>SOURCES<TAB>WRITTEN, see README.md beside this
# script), OUTDIR/written-pairs.tsv (the written texts' pairs of words side by side, for
# measuring only) and OUTDIR/LICENSES/ (the copyright files of the packages the words
# come from). The data packages are fetched with `apt-get download` into
# OUTDIR/debs (kept as a cache) and unpacked under OUTDIR/work; nothing but the
# tools (tesseract-ocr, python3) are installed system-wide.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 1 ] || { echo "usage: $0 OUTDIR" >&2; exit 2; }
mkdir -p "$1"
OUT=$(cd "$1" && pwd)
DEBS=$OUT/debs
WORK=$OUT/work
export LC_ALL=C.UTF-8 PYTHONDONTWRITEBYTECODE=1

# The packages the words come from. The message catalogues are those of
# ordinary desktop packages that carry a Sinhala translation.
DATA_PACKAGES=(
  tesseract-ocr-sin tesseract-ocr-script-sinh hunspell-si
  libreoffice-l10n-si firefox-esr-l10n-si
  iso-codes libglib2.0-data libgtk2.0-common libgdk-pixbuf2.0-common
  at-spi2-common libpam-runtime packagekit systemd
)
# The large translations whose word counts stand for the written register
# (one of the data packages each). The system packages' message catalogues
# are left out of these counts: tools/smart/formal-check.py measures the
# decoder on the installed catalogues, which must stay unseen by it.
WRITTEN_PACKAGES=(libreoffice-l10n-si firefox-esr-l10n-si)
TOOLS=(tesseract-ocr python3)

log() { printf 'build-lexicon: %s\n' "$*" >&2; }

install_tools() {
  local p missing=()
  for p in "${TOOLS[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=900 update -q >/dev/null
  apt-get -o DPkg::Lock::Timeout=900 install -y -q "${missing[@]}" >/dev/null
}

fetch_packages() {
  mkdir -p "$DEBS"
  local p want=()
  for p in "${DATA_PACKAGES[@]}"; do
    compgen -G "$DEBS/${p}_*.deb" >/dev/null || want+=("$p")
  done
  [ ${#want[@]} -eq 0 ] && return 0
  log "downloading ${want[*]}"
  # apt-get download runs as the _apt user where it can; a private directory
  # it cannot write to only costs a warning.
  if ! (cd "$DEBS" && apt-get download -q "${want[@]}" >/dev/null 2>&1); then
    apt-get -o DPkg::Lock::Timeout=900 update -q >/dev/null
    (cd "$DEBS" && apt-get download -q "${want[@]}" >/dev/null)
  fi
}

newest_deb() {  # the newest of the cached versions of a package (apt's version order)
  ls "$DEBS/$1"_*.deb | sort -V | tail -n1
}

unpack_packages() {
  rm -rf "$WORK"
  mkdir -p "$WORK/root" "$WORK/written" "$WORK/lists"
  local p
  for p in "${DATA_PACKAGES[@]}"; do
    dpkg-deb -x "$(newest_deb "$p")" "$WORK/root"
  done
  for p in "${WRITTEN_PACKAGES[@]}"; do
    dpkg-deb -x "$(newest_deb "$p")" "$WORK/written"
  done
}

tesseract_words() {  # the words of every Sinhala tesseract model's dictionaries
  local td f prefix n=0
  : >"$WORK/lists/tesseract.txt"
  for td in "$WORK/root"/usr/share/tesseract-ocr/*/tessdata/{sin,Sinhala}.traineddata \
            "$WORK/root"/usr/share/tesseract-ocr/*/tessdata/script/Sinhala.traineddata; do
    [ -f "$td" ] || continue
    n=$((n + 1))
    prefix=$WORK/tess$n/model.
    mkdir -p "$WORK/tess$n"
    combine_tessdata -u "$td" "$prefix" >/dev/null 2>&1
    for f in "$prefix"*word-dawg; do
      [ -f "$f" ] || continue
      case $f in
        *lstm-word-dawg) dawg2wordlist "${prefix}lstm-unicharset" "$f" "$f.txt" >/dev/null 2>&1 ;;
        *) dawg2wordlist "${prefix}unicharset" "$f" "$f.txt" >/dev/null 2>&1 ;;
      esac
      cat "$f.txt" >>"$WORK/lists/tesseract.txt"
    done
  done
  [ "$n" -gt 0 ] || { log "no Sinhala tesseract model found"; return 1; }
}

hunspell_words() {
  local dic=$WORK/root/usr/share/hunspell/si_LK.dic aff=$WORK/root/usr/share/hunspell/si_LK.aff
  python3 "$HERE/expand_affixes.py" "$aff" "$dic" \
    --stems "$WORK/lists/hunspell-stems.txt" --forms "$WORK/lists/hunspell-forms.txt"
}

l10n_counts() {  # word counts of the Sinhala text in the translations, all and written
  python3 "$HERE/count_l10n.py" "$WORK/root" >"$WORK/lists/l10n-counts.tsv"
  python3 "$HERE/count_l10n.py" "$WORK/written" --pairs "$OUT/written-pairs.tsv" >"$WORK/lists/written-counts.tsv"
}

licenses() {
  rm -rf "$OUT/LICENSES.tmp"
  mkdir -p "$OUT/LICENSES.tmp"
  local p c
  for p in tesseract-ocr-sin tesseract-ocr-script-sinh hunspell-si libreoffice-l10n-si \
           firefox-esr-l10n-si iso-codes libglib2.0-data libgtk2.0-common \
           libgdk-pixbuf2.0-common at-spi2-common libpam-runtime packagekit systemd; do
    c=$WORK/root/usr/share/doc/$p/copyright
    [ -f "$c" ] || { log "missing copyright file of $p"; return 1; }
    cp "$c" "$OUT/LICENSES.tmp/$p.txt"
  done
  # The full texts of the licences the copyright files point to in
  # /usr/share/common-licenses (base-files), so the notices stand on their own.
  local name
  mkdir -p "$OUT/LICENSES.tmp/common-licenses"
  for name in $(grep -ho '/usr/share/common-licenses/[A-Za-z0-9.+_-]*[A-Za-z0-9]' "$OUT"/LICENSES.tmp/*.txt |
                sed 's|.*/||' | sort -u); do
    if [ -f "/usr/share/common-licenses/$name" ]; then
      cp -L "/usr/share/common-licenses/$name" "$OUT/LICENSES.tmp/common-licenses/$name.txt"
    else
      log "warning: /usr/share/common-licenses/$name is missing"
    fi
  done
  cp "$HERE/NOTICE.txt" "$OUT/LICENSES.tmp/README.txt"
  rm -rf "$OUT/LICENSES"
  mv "$OUT/LICENSES.tmp" "$OUT/LICENSES"
}

install_tools
fetch_packages
unpack_packages
tesseract_words
hunspell_words
l10n_counts
python3 "$HERE/merge.py" "$OUT/words.tsv" \
  --words t "$WORK/lists/tesseract.txt" \
  --words h "$WORK/lists/hunspell-stems.txt" \
  --words a "$WORK/lists/hunspell-forms.txt" \
  --counts f "$WORK/lists/l10n-counts.tsv" \
  --common "$HERE/common-words.txt" \
  --loans "$HERE/loans.txt" \
  --written "$WORK/lists/written-counts.tsv"
licenses
rm -rf "$WORK"
log "done: $OUT/words.tsv ($(wc -l <"$OUT/words.tsv") words)"
