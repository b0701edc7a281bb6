#!/usr/bin/env bash
# Install, build and test everything: the native build and its unit tests,
# the same under AddressSanitizer + UBSan, a short fuzz run, the Windows build, and the
# end-to-end tests of kelvane.exe under Wine.
#
#   scripts/test.sh
#
# Each step prints its own output; the last line sums up, and the exit status
# is non-zero when any step failed. A failed build skips the steps that need it.
set -uo pipefail
cd "$(dirname "$0")/.."

RESULTS=()
TESTS_PASSED=0
TESTS_FAILED=0
START=$SECONDS
LOG=$(mktemp)
trap 'rm -f "$LOG"' EXIT

# Adds the test counts that a step's output ends with (CTest's summary or the
# end-to-end bench's "N passed, N failed"); 1 on a step without them.
count_tests() {
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$LOG" | tail -n1)
  if [ -n "$line" ]; then
    local failed total
    failed=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
    total=$(sed -E 's/.* tests failed out of ([0-9]+).*/\1/' <<<"$line")
    TESTS_PASSED=$((TESTS_PASSED + total - failed))
    TESTS_FAILED=$((TESTS_FAILED + failed))
    return 0
  fi
  line=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$LOG" | tail -n1)
  if [ -n "$line" ]; then
    TESTS_PASSED=$((TESTS_PASSED + ${line%% passed*}))
    line=${line#*, }
    TESTS_FAILED=$((TESTS_FAILED + ${line%% failed}))
    return 0
  fi
  return 1
}

# run_step NAME COMMAND...: runs one step and records its result.
run_step() {
  local name=$1 t0=$SECONDS rc=0
  shift
  printf '\n######## %s\n' "$name"
  "$@" 2>&1 | tee "$LOG"
  rc=${PIPESTATUS[0]}
  if [ "$rc" -eq 0 ]; then
    RESULTS+=("PASS  $name ($((SECONDS - t0)) s)")
    count_tests || true
  else
    RESULTS+=("FAIL  $name ($((SECONDS - t0)) s, exit $rc)")
    # A failing step counts as at least one failure.
    if ! count_tests || [ "$TESTS_FAILED" -eq 0 ]; then TESTS_FAILED=$((TESTS_FAILED + 1)); fi
  fi
  return "$rc"
}
skip_step() {
  RESULTS+=("SKIP  $1 ($2)")
  TESTS_FAILED=$((TESTS_FAILED + 1))
}

ctest_in() { ctest --test-dir "$1" --output-on-failure -j2; }
sanitized_tests() {
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest_in build/asan
}

# 1. Packages.
run_step "install dependencies" bash scripts/install-deps.sh || true

# 2. Native build and unit tests.
if run_step "native build" bash scripts/build.sh native; then
  run_step "unit tests (native)" ctest_in build/native
else
  skip_step "unit tests (native)" "no native build"
fi

# 3. Sanitizer build and unit tests.
if run_step "sanitizer build" bash scripts/build.sh asan; then
  run_step "unit tests (ASan+UBSan)" sanitized_tests
else
  skip_step "unit tests (ASan+UBSan)" "no sanitizer build"
fi

# 4. Fuzz targets: the seed corpora (every fault found so far) and a short run each.
if run_step "fuzz build" bash scripts/build.sh fuzz; then
  run_step "fuzz smoke run" sh tests/fuzz/smoke.sh build/fuzz 12
else
  skip_step "fuzz smoke run" "no fuzz build"
fi

# 5. Windows build, dist/, and the end-to-end tests under Wine.
if run_step "Windows build and dist" bash scripts/build.sh win dist; then
  run_step "end-to-end tests (Wine)" bash tests/e2e/run-e2e.sh
else
  skip_step "end-to-end tests (Wine)" "no Windows build"
fi

printf '\n######## summary (%d s)\n' $((SECONDS - START))
printf '%s\n' "${RESULTS[@]}"
steps_failed=0
for r in "${RESULTS[@]}"; do [[ $r == PASS* ]] || steps_failed=$((steps_failed + 1)); done
# Unit tests and end-to-end cases together; a failed build or step counts as a failure.
echo "tests: $TESTS_PASSED passed, $TESTS_FAILED failed"
[ "$steps_failed" -eq 0 ] && [ "$TESTS_FAILED" -eq 0 ]
