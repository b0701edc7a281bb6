#!/usr/bin/env bash
# The language-file lab against the shipped rule data and small fixtures:
#   tests/lab/lab-tests.sh KVLAB SOURCE_DIR
set -uo pipefail
KVLAB=$1
SRC=$2
DATA=$SRC/data/code.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
ok() { passed=$((passed + 1)); echo "PASS $1"; }
fail() { failed=$((failed + 1)); echo "FAIL $1"; }

# The shipped file is clean: no output, exit 0.
out=$("$KVLAB" check "$DATA" 2>&1)
if [ $? -eq 0 ] && [ -z "$out" ]; then ok "check is quiet on data/code.txt"; else fail "check on data/code.txt: $out"; fi

# A damaged file: every finding, exit 1.
"$KVLAB" check "$SRC/tests/lab/bad-code.txt" > "$work/bad.out" 2>&1
rc=$?
if [ $rc -eq 1 ] && diff -u "$SRC/tests/lab/bad-code.expected" "$work/bad.out"; then ok "check reports a damaged file"
else fail "check on bad-code.txt (exit $rc)"; fi

# The worked example: k, a, a leaves U+0D9A U+0DCF.
printf 'ex,3530\na,\naa,3535\ni,3538\n<end>,<end>\na,3461\naa,3462\n<end>,<end>\nk,3482\nr,3515\n<end>,<end>\nr,i\n' > "$work/code.txt"
out=$(cd "$work" && "$KVLAB" type kaa)
if [ "$out" = $'\u0D9A\u0DCF' ]; then ok "type kaa"; else fail "type kaa gave '$out'"; fi

# Batch: one answer line per input line, each from a fresh state (the 'k'
# left pending on line 1 must not join line 2's 'a').
out=$(printf 'k\na\n\nkr\n' | (cd "$work" && "$KVLAB" type) | od -An -tx1 | tr -d ' \n')
want=$(printf '\u0D9A\u0DCA\n\u0D85\n\n\u0D9A\u0DCA\u0DBB\u0DCA\n' | od -An -tx1 | tr -d ' \n')
if [ "$out" = "$want" ]; then ok "type reads standard input line by line"; else fail "type batch"; fi

# smart: a joiner pasted between two letters does not split the word.
lex=$SRC/build/lexicon/sinhala.lex
if [ -f "$lex" ]; then
  out=$(printf 'kohomada oya\u200dta?\n' | "$KVLAB" -f "$DATA" -l "$lex" smart)
  want=$(printf 'kohomada oyata?\n' | "$KVLAB" -f "$DATA" -l "$lex" smart)
  if [ "$out" = "$want" ]; then ok "smart keeps a word whole across a joiner"; else fail "smart with a joiner gave '$out', not '$want'"; fi

  # smart --learn: the meant word, offered but not first, is picked and leads
  # the next time; a line whose words do not pair up teaches nothing.
  printf 'puluwan\npuluwan kiyala\nkiyala\n' > "$work/typed"
  printf 'පුලුවන්\nපුලුවන් කියල\nකියල කියල\n' > "$work/meant"
  out=$("$KVLAB" -f "$DATA" -l "$lex" smart --learn "$work/meant" < "$work/typed")
  want=$(printf 'පුළුවන්\nපුලුවන් කියලා\nකියල\n')
  if [ "$out" = "$want" ]; then ok "smart --learn picks the meant words"; else fail "smart --learn gave '$out', not '$want'"; fi

  # smart: a scheme typist keeps the words the rules give.
  for line in 'shrii laqkaava' 'mama gedhara yanavaa' 'oyaa kohomadha' 'api heta yamu'; do
    out=$("$KVLAB" -f "$DATA" -l "$lex" smart $line)
    want=$("$KVLAB" -f "$DATA" type $line)
    if [ "$out" = "$want" ]; then ok "smart keeps the scheme's words: $line"; else fail "smart '$line' gave '$out', not '$want'"; fi
  done

  # smart --writer line: a line's earlier words are the text so far; the same
  # letters after formal words and after spoken ones.
  out=$(printf 'ohu meya kiwe bawa atha eya
mama giya oya kiwwa one eya
' | "$KVLAB" -f "$DATA" -l "$lex" smart --writer line | awk '{print $NF}')
  want=$(printf 'එය
එයා
')
  if [ "$out" = "$want" ]; then ok "smart --writer follows a formal and a spoken line"; else fail "smart --writer gave '$out', not '$want'"; fi

  # smart --scores: a row a word (the letters, the text up to the next word,
  # the candidates of --top with their scores) and an empty row after a line.
  printf 'ohu gamata giye ya. mata,\tphone eka\nmama\n' > "$work/scored"
  "$KVLAB" -f "$DATA" -l "$lex" smart --top 3 --scores < "$work/scored" > "$work/scores.out"
  out=$(awk -F'\t' 'NF { w = ""; for (i = 3; i < NF; i += 2) w = w (i > 3 ? "|" : "") $i; printf "%s%s", w, $2; next }
                     { print "" }' "$work/scores.out")
  want=$(sed 's/\t/ /' "$work/scored" | "$KVLAB" -f "$DATA" -l "$lex" smart --top 3)
  bad=$(awk -F'\t' 'NF && (NF % 2 != 0 || $4 !~ /^-?[0-9]+\.[0-9]+$/)' "$work/scores.out")
  if [ "$out" = "$want" ] && [ -z "$bad" ] && [ "$(grep -c '^$' "$work/scores.out")" -eq 2 ]; then
    ok "smart --scores lists each word's candidates with their scores"
  else
    fail "smart --scores gave '$(cat "$work/scores.out")'"
  fi
fi

# keys: every answer typed back gives the text; a text out of reach is an
# empty line and a message naming the first character that cannot be reached.
corpus=$SRC/tests/lab/corpus.txt
dict=/usr/share/hunspell/si_LK.dic
cp "$corpus" "$work/corpus.txt"
[ -f "$dict" ] && tail -n +2 "$dict" | cut -d/ -f1 | tr -d '\r' | awk 'NR % 7 == 0' >> "$work/corpus.txt"
"$KVLAB" -f "$DATA" keys < "$work/corpus.txt" > "$work/keys.out" 2> "$work/keys.err"
"$KVLAB" -f "$DATA" type < "$work/keys.out" > "$work/typed.out"
lines=$(wc -l < "$work/corpus.txt")
answered=$(grep -c . "$work/keys.out")
mismatch=$(paste -d '\t' "$work/corpus.txt" "$work/keys.out" "$work/typed.out" | awk -F'\t' '$2 != "" && $1 != $3' | head -5)
if [ -z "$mismatch" ] && [ "$(wc -l < "$work/keys.out")" -eq "$lines" ]; then
  ok "keys answers type back to the text ($answered of $lines texts typable)"
else
  fail "keys round trip: $mismatch"
fi
ours=$(wc -l < "$corpus")
if [ "$(head -n "$ours" "$work/keys.out" | grep -c .)" -eq "$ours" ]; then ok "keys types every text of our corpus"
else fail "keys left texts of our corpus untyped: $(head -n "$ours" "$work/keys.err")"; fi
out=$(printf 'abc\n' | "$KVLAB" -f "$DATA" keys 2>&1 >/dev/null)
case $out in *"U+0061 (a) at position 0"*) ok "keys names the first unreachable character" ;; *) fail "keys on Latin text: $out" ;; esac

# The typing guide in the README is the one the data gives.
readme=$SRC/README.md
if [ -f "$readme" ]; then
  sed -n '/<!-- typing guide: begin -->/,/<!-- typing guide: end -->/p' "$readme" | sed '1d;$d' > "$work/guide.readme"
  "$KVLAB" -f "$DATA" guide > "$work/guide.data"
  if diff -q "$work/guide.data" "$work/guide.readme" > /dev/null; then ok "README typing guide matches data/code.txt"
  else fail "README typing guide differs from 'kvlab -f data/code.txt guide' (regenerate it: tools/update-guide.sh)"; fi
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
