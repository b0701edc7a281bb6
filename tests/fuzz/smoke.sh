#!/bin/sh
# Fuzz smoke run: every target first replays its seed corpus (which holds the
# inputs of every fault found so far), then fuzzes for a few seconds.
# Exits non-zero when any target crashes, leaks, times out or breaks an
# invariant; the failing inputs are copied to BUILD_DIR/fuzz-artifacts/.
#
#   tests/fuzz/smoke.sh BUILD_DIR [SECONDS_PER_TARGET]
#
# BUILD_DIR is a build configured with CC=clang CXX=clang++ -DKELVANE_FUZZ=ON.
set -u

if [ $# -lt 1 ]; then
    echo "usage: $0 BUILD_DIR [SECONDS_PER_TARGET]" >&2
    exit 2
fi
build=$(cd "$1" && pwd) || exit 2
seconds=${2:-12}
here=$(cd "$(dirname "$0")" && pwd)
targets="fuzz_language_file fuzz_smileys fuzz_settings fuzz_hook fuzz_lexicon fuzz_user_words fuzz_loans"

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvane-fuzz-smoke-XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT INT TERM

status=0
for target in $targets; do
    exe="$build/tests/fuzz/$target"
    seeds="$here/corpus/$target"
    if [ ! -x "$exe" ]; then
        echo "$target: not built in $build" >&2
        status=1
        continue
    fi
    mkdir -p "$work/$target/corpus" "$work/$target/artifacts"
    log="$work/$target/log"
    # Replay the seeds, then fuzz from them; new inputs go to the scratch
    # corpus only, the committed seeds stay as they are.
    if "$exe" -runs=0 -timeout=10 -artifact_prefix="$work/$target/artifacts/" "$seeds" >"$log" 2>&1 &&
        "$exe" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
            -artifact_prefix="$work/$target/artifacts/" "$work/$target/corpus" "$seeds" >>"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
        echo "$target: ok, ${runs:-?} executions"
    else
        status=1
        echo "$target: FAILED" >&2
        grep -E "==kelvane-fuzz==|ERROR|SUMMARY|runtime error" "$log" | head -n 20 >&2
        mkdir -p "$build/fuzz-artifacts"
        for f in "$work/$target/artifacts/"*; do
            [ -e "$f" ] || continue
            cp "$f" "$build/fuzz-artifacts/$target-$(basename "$f")"
            echo "  input kept: $build/fuzz-artifacts/$target-$(basename "$f")" >&2
            echo "  reproduce:  $exe $build/fuzz-artifacts/$target-$(basename "$f")" >&2
        done
    fi
done
exit $status
