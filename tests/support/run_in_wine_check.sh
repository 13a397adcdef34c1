#!/usr/bin/env bash
# usage: tests/support/run_in_wine_check.sh
#
# Checks how scripts/run-in-wine bounds a test program's start and end, with a shell script in place of Wine's loader
# that stalls where it is told to: before it says that it has started (the first time, or every time) or after its
# count of cases.
source "$(dirname "$0")/../../scripts/lib/common.sh"

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

# The least of a PE header that tells an x86-64 program.
write_program() {
    printf 'MZ' >"$1"
    head -c 58 /dev/zero >>"$1"
    printf '\x40\x00\x00\x00PE\x00\x00\x64\x86' >>"$1"
}

cat >"$folder/runner" <<'EOF'
#!/usr/bin/env bash
launches=$(($(cat "$CHECK_FOLDER/launches" 2>/dev/null || echo 0) + 1))
echo "$launches" >"$CHECK_FOLDER/launches"
case $CHECK_STALL:$launches in
    first-start:1 | every-start:*) exec sleep 600 ;;
    quiet:*) sleep 4 ;;
esac
[[ $CHECK_STALL == quiet ]] || echo "started on x86-64, 7 ms after its process was made, at Unix time $(($(date +%s%3N) - 7)) ms"
if [[ $CHECK_STALL == stuck-copy ]]; then
    python3 -c 'import os, time
child = os.fork()
if child == 0:
    time.sleep(600)
    os._exit(0)
os.waitpid(child, 0)'
fi
echo "ok       Check.Case (5 ms)"
echo "times: 8 ms to the first case, 5 ms in cases, 20 ms in all"
echo "${CHECK_PASSED:-1} of 1 cases passed, 0 left out on x86-64"
[[ $CHECK_STALL != end ]] || exec sleep 600
exit $((1 - ${CHECK_PASSED:-1}))
EOF
chmod +x "$folder/runner"
write_program "$folder/test_check.exe"
write_program "$folder/other.exe"

failures=0
# check NAME PROGRAM STALL PASSED EXIT_CODE LAUNCHES TEXT...: the run ends with EXIT_CODE after LAUNCHES launches, and
# its output has each TEXT. Each run ends as soon as it can; only the one that must meet its limit (CHECK_LIMIT) has a
# short one.
check() {
    local name=$1 program=$2 stall=$3 passed=$4 code=$5 launches=$6 text status=0
    shift 6
    rm -f "$folder/launches"
    CHECK_FOLDER=$folder CHECK_STALL=$stall CHECK_PASSED=$passed KELV_RUNNER=$folder/runner KELV_START_GRACE=2 \
        KELV_END_GRACE=2 KELV_COPY_GRACE=2 KELV_TIME_LIMIT=${CHECK_LIMIT:-600} "$KELV_ROOT/scripts/run-in-wine" "$folder/$program" \
        >"$folder/output" 2>&1 || status=$?
    local wrong=()
    ((status == code)) || wrong+=("exit code $status, not $code")
    (($(cat "$folder/launches") == launches)) || wrong+=("$(cat "$folder/launches") launches, not $launches")
    for text in "$@"; do
        grep -qF -- "$text" "$folder/output" || wrong+=("no \"$text\"")
    done
    if ((${#wrong[@]} == 0)); then
        printf 'ok       %s\n' "$name"
        return
    fi
    failures=$((failures + 1))
    printf 'FAILED   %s: %s\n' "$name" "$(IFS=';'; echo "${wrong[*]}")"
    sed 's/^/    /' "$folder/output"
}

check "a start that stalls once is ended and made again" test_check.exe first-start 1 0 2 \
    "test_check.exe had not started 2 s after its launch, when its prefix held:" \
    "test_check.exe was ended and is started again, in a fresh prefix" "1 of 1 cases passed" \
    "in a first start that was ended"
CHECK_LIMIT=30 check "a second stalled start is stopped by the limit" test_check.exe every-start 1 1 2 \
    "was ended and is started again" "test_check.exe is about to be stopped at its limit, when its prefix holds:" \
    "was stopped after 30 seconds"
check "an end that stalls is ended with the count's verdict" test_check.exe end 1 0 1 \
    "the program had not ended 2 s after its cases and was ended" "s in ending it"
check "an end that stalls after a failed case fails" test_check.exe end 0 1 1 "had not ended 2 s after its cases"
check "a program of no test is not bound at its start" other.exe quiet 1 0 1 "1 of 1 cases passed"
check "a copy that its parent waits for is ended" test_check.exe stuck-copy 1 0 1 \
    "had waited 2 s for process" "1 of 1 cases passed"
check "a program that starts at once runs once" test_check.exe none 1 0 1 "s in starting the program until its process was made"

((failures == 0)) || die "$failures checks of scripts/run-in-wine failed"
