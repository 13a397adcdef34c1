#!/usr/bin/env bash
# usage: tests/support/run_in_wine_check.sh
#
# Checks how scripts/run-in-wine, scripts/demo and scripts/try bound a program's start and end
# (scripts/lib/guarded_run.sh), with a shell script in place of Wine's loader that stalls where it is told to: before
# the program has started (the first time, or every time), while a forked copy of it is stuck, or after a test
# program's count of cases; and with one in place of Xvfb whose display is slow to start, never starts or ends at once.
# The demo and scripts/try run from a copy of the scripts whose build builds nothing. A run whose server spins must fail
# after one launch with the spin's account, whatever it has said, though a second run would pass; a stalled start is
# made again only while the output holds nothing but Wine's lines and the guard's.
source "$(dirname "$0")/../../scripts/lib/common.sh"

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

# The least of a PE header that tells an x86-64 program.
write_program() {
    printf 'MZ' >"$1"
    head -c 58 /dev/zero >>"$1"
    printf '\x40\x00\x00\x00PE\x00\x00\x64\x86' >>"$1"
}

# Until the prefix's boot has finished, Wine's process for a program bears the loader's name, and then the program's.
# This one takes the program's name by running again under a link of that name, unless it stalls before.
cat >"$folder/runner" <<'EOF'
#!/bin/bash
program=${1##*/}
if [[ ${0##*/} != "$program" ]]; then
    launches=$(($(cat "$CHECK_FOLDER/launches" 2>/dev/null || echo 0) + 1))
    echo "$launches" >"$CHECK_FOLDER/launches"
    case $CHECK_STALL:$launches in
        first-start:1 | every-start:*) exec sleep 600 ;;
        wine-lines-then-stall:1)
            # Wine's own, from a prefix's start and its debug channels.
            echo "wine: configuration in '$WINEPREFIX' has been updated." >&2
            printf '0024:err:module:import_dll Library kelv_stacks.dll not found\r\n' >&2
            exec sleep 600
            ;;
        own-line-then-stall:1)
            # As a program that has begun may, before the guard has seen its start.
            printf '%s' "$CHECK_TOLD"
            exec sleep 600
            ;;
    esac
    mkdir -p "$CHECK_FOLDER/named"
    ln -sf "$0" "$CHECK_FOLDER/named/$program"
    exec "$CHECK_FOLDER/named/$program" "$@"
fi
# A Wine server of the prefix that runs without a pause from now on, or one that waits, beside a program that has
# stopped.
start_server() {
    if [[ $1 == spinning ]]; then
        (exec -a wineserver bash -c 'while :; do :; done') &
    else
        (exec -a wineserver sleep 600) &
    fi
}
first_launch() { [[ $(cat "$CHECK_FOLDER/launches") == 1 ]]; }
# A line as the Windows program prints it, ended by CR LF.
say_as_windows() { printf '%s\r\n' "$1"; }
# A process that waits for a forked copy of itself that never ends.
wait_for_stuck_copy() {
    [[ $CHECK_STALL == stuck-copy ]] || return 0
    python3 -c 'import os, time
child = os.fork()
if child == 0:
    time.sleep(600)
    os._exit(0)
os.waitpid(child, 0)'
}
case $program in
    test_*)
        [[ $CHECK_STALL == rig-start:1 && $(cat "$CHECK_FOLDER/launches") == 1 ]] && exec sleep 600
        echo "started on x86-64, 7 ms after its process was made, at Unix time $(($(date +%s%3N) - 7)) ms"
        if [[ $CHECK_STALL == server-spins ]] && first_launch; then
            # Lines that tell no failure.
            say_as_windows "ok       Check.First (5 ms)"
            say_as_windows "left out under emulation: 2 of 3 ports"
            say_as_windows "LEFT OUT Check.Second (3 ms)"
            say_as_windows "C:\\bin\\kelv_host.exe did not start: error 5; it is started again"
            # Wine's own, on its standard error.
            echo '0024:err:module:import_dll Library kelv_stacks.dll (which is needed by L"kelv.dll") not found' >&2
            echo "0024:fixme:ntdll:NtQuerySystemInformation info_class 0x3c stub" >&2
        fi
        # A failure that a second run would not meet again.
        if [[ $CHECK_STALL == told-then-spin ]] && first_launch; then
            say_as_windows "$CHECK_TOLD"
            start_server spinning
            exec sleep 600
        fi
        if [[ $CHECK_STALL == server-spins ]] && first_launch; then
            start_server spinning
            exec sleep 600
        fi
        if [[ $CHECK_STALL == busy-beside-spin ]]; then
            start_server spinning
            exec bash -c 'while :; do :; done'
        fi
        wait_for_stuck_copy
        echo "ok       Check.Case (5 ms)"
        echo "times: 8 ms to the first case, 5 ms in cases, 20 ms in all"
        echo "${CHECK_PASSED:-1} of 1 cases passed, 0 left out on x86-64"
        [[ $CHECK_STALL != end ]] || exec sleep 600
        if [[ $CHECK_STALL == spins-after-count ]]; then
            start_server spinning
            exec sleep 600
        fi
        ;;
    kelv_demo.exe)
        wait_for_stuck_copy
        echo "The host starts to watch a Norvo Jet 400."
        echo "    host: The printer is ready."
        if [[ $CHECK_STALL == server-spins ]] && first_launch; then
            start_server spinning
            sleep 600
            exit 1
        fi
        if [[ $CHECK_STALL == story-stops ]]; then
            # As the demo's story does when it stops: it describes itself at the time that the guard gives.
            start_server waiting
            while ((EPOCHSECONDS < ${KELV_DESCRIBE_AT:?})); do sleep 0.2; done
            echo "HANG: the story had not ended by its guard's time"
            exit 1
        fi
        echo "The last sheet leaves the cassette."
        echo "    host: The printer is out of paper."
        echo "    window: Out of paper"
        [[ ${CHECK_PASSED:-1} == 1 ]] || echo 'error: the host should have said "ready"'
        ;;
    kelv_try.exe)
        wait_for_stuck_copy
        echo "kelv_try: printer \"Norvo Jet 400\", for the program ${*: -1}"
        if [[ $CHECK_STALL == server-spins ]] && first_launch; then
            # A host's line, which may be right or wrong: only the host knows.
            say_as_windows "poll 1: status 3, ink 40 20 60 80"
            start_server spinning
            sleep 600
            exit 1
        fi
        echo "kelv_try: the program ended with $((1 - ${CHECK_PASSED:-1}))"
        ;;
    *)
        [[ $CHECK_STALL != quiet ]] || sleep 4
        echo "${CHECK_PASSED:-1} of 1 cases passed, 0 left out on x86-64"
        ;;
esac
exit $((1 - ${CHECK_PASSED:-1}))
EOF
chmod +x "$folder/runner"

# First on PATH in every check. A slow display starts after the guard's graces of these checks are over.
mkdir "$folder/display"
{
    printf '#!/bin/bash\nxvfb=%q\n' "$(command -v Xvfb)"
    cat <<'EOF'
case ${CHECK_DISPLAY:-} in
    slow) sleep 4 ;;
    never)
        echo "_XSERVTransMakeAllCOTSServerListeners: server already running" >&2
        exec sleep 600
        ;;
    ends)
        echo "Fatal server error: no screen" >&2
        exit 1
        ;;
esac
exec "$xvfb" "$@"
EOF
} >"$folder/display/Xvfb"
chmod +x "$folder/display/Xvfb"
write_program "$folder/test_check.exe"
write_program "$folder/other.exe"
host=$folder/host.exe
write_program "$host"

root=$folder/root
mkdir -p "$root/build/x86_64/bin"
cp -R "$KELV_ROOT/scripts" "$root/"
printf '#!/bin/sh\n' >"$root/scripts/build"
write_program "$root/build/x86_64/bin/kelv_demo.exe"
write_program "$root/build/x86_64/bin/kelv_try.exe"
touch "$root/build/x86_64/bin/winspool.drv"

failures=0
# check NAME COMMAND STALL PASSED EXIT_CODE LAUNCHES TEXT...: COMMAND (words) ends with EXIT_CODE after LAUNCHES
# launches, and its output has each TEXT, or has not a TEXT that starts with "!". Each run ends as soon as it can; only
# one that must meet its limit (CHECK_LIMIT) has a short one. CHECK_DISPLAY tells the stand-in for Xvfb how to start.
check() {
    local name=$1 command stall=$3 passed=$4 code=$5 launches=$6 launched text status=0
    read -r -a command <<<"$2"
    shift 6
    rm -f "$folder/launches"
    env -u DISPLAY PATH="$folder/display:$PATH" CHECK_DISPLAY="${CHECK_DISPLAY:-}" CHECK_FOLDER="$folder" \
        CHECK_STALL="$stall" CHECK_TOLD="${CHECK_TOLD:-}" CHECK_PASSED="$passed" KELV_RUNNER="$folder/runner" \
        KELV_START_GRACE=2 KELV_END_GRACE=2 KELV_COPY_GRACE=2 KELV_SPIN_GRACE=2 KELV_TIME_LIMIT="${CHECK_LIMIT:-600}" \
        "${command[@]}" >"$folder/output" 2>&1 </dev/null || status=$?
    local wrong=()
    ((status == code)) || wrong+=("exit code $status, not $code")
    launched=$(cat "$folder/launches" 2>/dev/null || echo 0)
    ((launched == launches)) || wrong+=("$launched launches, not $launches")
    for text in "$@"; do
        if [[ $text == '!'* ]]; then
            ! grep -qF -- "${text:1}" "$folder/output" || wrong+=("\"${text:1}\"")
        else
            grep -qF -- "$text" "$folder/output" || wrong+=("no \"$text\"")
        fi
    done
    report "$name" "${wrong[@]}"
}

# report NAME [WRONG]...
report() {
    local name=$1
    shift
    if (($# == 0)); then
        printf 'ok       %s\n' "$name"
        return
    fi
    failures=$((failures + 1))
    printf 'FAILED   %s: %s\n' "$name" "$(IFS=';'; echo "$*")"
    sed 's/^/    /' "$folder/output"
}

# What .ci/run compares of the two processors' demos.
source "$KELV_ROOT/scripts/lib/demo_story.sh"
story() { demo_story "$folder/output"; }
# report_story NAME: the last run told the story of the demo that started at once.
report_story() {
    if story | cmp -s - "$folder/story"; then
        report "$1"
    else
        report "$1" "another story"
    fi
}

wine=$KELV_ROOT/scripts/run-in-wine
check "a start that stalls once is ended and made again" "$wine $folder/test_check.exe" first-start 1 0 2 \
    "test_check.exe had not started 2 s after its launch, when its prefix held:" "        thread " \
    "test_check.exe was ended and is started again, in a fresh prefix" "1 of 1 cases passed" \
    "in a first run that was ended"
check "a test program that has its name but has not said that it started is made again" "$wine $folder/test_check.exe" \
    rig-start:1 1 0 2 "test_check.exe was ended and is started again" "1 of 1 cases passed"
CHECK_LIMIT=30 check "a second stalled start is stopped by the limit" "$wine $folder/test_check.exe" every-start 1 1 2 \
    "was ended and is started again" "test_check.exe is about to be stopped at its limit, when its prefix holds:" \
    "was stopped after 30 seconds"
check "an end that stalls is ended with the count's verdict" "$wine $folder/test_check.exe" end 1 0 1 \
    "the program had not ended 2 s after its cases and was ended" "s in ending it"
check "an end that stalls after a failed case fails" "$wine $folder/test_check.exe" end 0 1 1 \
    "had not ended 2 s after its cases"
check "a program of no test that stalls before it has its name is made again" "$wine $folder/other.exe" first-start 1 0 2 \
    "other.exe had not started 2 s after its launch" "other.exe was ended and is started again" "1 of 1 cases passed"
check "a start that stalls after Wine's own lines is made again" "$wine $folder/test_check.exe" wine-lines-then-stall \
    1 0 2 "has been updated." "0024:err:module:import_dll" "test_check.exe was ended and is started again" \
    "1 of 1 cases passed"
# What a program may say of its own before its start is seen: a line, a part of one, an empty line, and a line behind
# one of Wine's and a lone CR.
for told in $'a line of its own\n' 'a part of a line' $'\r\n' $'0024:fixme:ntdll:stub\rFAILED   Check.Case\r\n'; do
    for program in test_check.exe other.exe; do
        CHECK_TOLD=$told check "$program, whose start stalls after it said ${told@Q}, is not made again" \
            "$wine $folder/$program" own-line-then-stall 1 1 1 "$program had not started 2 s after its launch" \
            "$program is not started again: its output holds a line of its own" "!started again, in a fresh prefix"
    done
done
check "a program of no test that has its name may say nothing for a while" "$wine $folder/other.exe" quiet 1 0 1 \
    "1 of 1 cases passed"
check "a copy that its parent waits for is ended" "$wine $folder/test_check.exe" stuck-copy 1 0 1 \
    "had waited 2 s for process" "1 of 1 cases passed"
# A spin fails the run after one launch with its account, whatever the run had said.
spin_account=("had not waited for a request for 2 s" "        thread " "Wine 10's server's endless walk"
    "!was ended and is started again")
check "a test program whose prefix's server spins before it has told a failure fails with the spin's account" \
    "$wine $folder/test_check.exe" server-spins 1 1 1 "${spin_account[@]}" \
    "test_check.exe was ended: its prefix's Wine server had not waited for a request for 2 s"
told="/home/builder/My Projects/kelv/tests/scenarios/window_life_test.cpp:110: Value of: window.Shows(L\"Out\")"
CHECK_TOLD=$told check \
    "a test program whose prefix's server spins after it has told a failure fails with the spin's account" \
    "$wine $folder/test_check.exe" told-then-spin 1 1 1 "${spin_account[@]}" "window_life_test.cpp:110: Value of:"
# After the count the end's grace gives its verdict.
for passed in 0 1; do
    check "a test program whose prefix's server spins after a count of $passed passed has the count's verdict" \
        "$wine $folder/test_check.exe" spins-after-count "$passed" $((1 - passed)) 1 "$passed of 1 cases passed" \
        "had not ended 2 s after its cases" "!had not waited for a request" "!started again"
done
CHECK_LIMIT=20 check "a test program that is busy beside a spinning server meets its limit" \
    "$wine $folder/test_check.exe" busy-beside-spin 1 1 1 "was stopped after 20 seconds" "!started again"
check "a program that starts at once runs once" "$wine $folder/test_check.exe" none 1 0 1 \
    "s in starting the program until its process was made"
CHECK_DISPLAY=slow check "a display that is slow to start has the program run" "$wine $folder/test_check.exe" \
    none 1 0 1 "1 of 1 cases passed"
CHECK_LIMIT=5 CHECK_DISPLAY=never check "a display that never starts fails with its log by the limit" \
    "$wine $folder/test_check.exe" none 1 1 0 "Xvfb did not start in 5 s: " "server already running"
CHECK_LIMIT=30 CHECK_DISPLAY=ends check "a display that ends without starting fails with its log at once" \
    "$wine $folder/test_check.exe" none 1 1 0 "Xvfb did not start, and ended: " "Fatal server error: no screen"

check "a demo that starts at once runs once" "$root/scripts/demo" none 1 0 1 "    window: Out of paper"
story >"$folder/story"
check "a demo whose start stalls once is ended and made again" "$root/scripts/demo" first-start 1 0 2 \
    "demo: kelv_demo.exe had not started 2 s after its launch, when its prefix held:" "        thread " \
    "demo: kelv_demo.exe was ended and is started again, in a fresh prefix" "The screenshots are in"
report_story "the restarted demo tells the story of one started once"
check "a demo whose prefix's server spins after a host's line fails with the spin's account" "$root/scripts/demo" \
    server-spins 1 1 1 "${spin_account[@]}" "    host: The printer is ready." \
    "demo: kelv_demo.exe was ended: its prefix's Wine server had not waited for a request for 2 s" "the demo failed"
CHECK_LIMIT=20 check "a demo whose story stops while its server waits describes itself and fails" "$root/scripts/demo" \
    story-stops 1 1 1 "HANG: the story had not ended by its guard's time" "the demo failed" "!started again"
check "a demo whose copy is stuck has it ended" "$root/scripts/demo" stuck-copy 1 0 1 \
    "demo: process" "had waited 2 s for process" "    window: Out of paper"
check "a demo whose story goes wrong fails" "$root/scripts/demo" none 0 1 1 "error: the host should have said" \
    "the demo failed"
CHECK_LIMIT=20 check "a demo that stalls at every start fails" "$root/scripts/demo" every-start 1 1 2 "was ended and is started again" \
    "the demo failed"

CHECK_TOLD=$'kelv_try: the program ended with 1\n' check "scripts/try whose start stalls after its own line fails" \
    "$root/scripts/try $host" own-line-then-stall 1 1 1 "try: kelv_try.exe had not started 2 s after its launch" \
    "try: kelv_try.exe is not started again: its output holds a line of its own" "!started again, in a fresh prefix"
check "scripts/try whose start stalls once is ended and made again" "$root/scripts/try $host" first-start 0 1 2 \
    "try: kelv_try.exe had not started 2 s after its launch, when its prefix held:" "        thread " \
    "try: kelv_try.exe was ended and is started again, in a fresh prefix" "kelv_try: the program ended with 1"
check "scripts/try whose prefix's server spins after a host's line fails with the spin's account" \
    "$root/scripts/try $host" server-spins 1 1 1 "${spin_account[@]}" "poll 1: status 3" \
    "try: kelv_try.exe was ended: its prefix's Wine server had not waited for a request for 2 s"
check "scripts/try whose copy is stuck has it ended" "$root/scripts/try $host" stuck-copy 1 0 1 \
    "try: process" "had waited 2 s for process" "for the program Z:${host//\//\\}"

((failures == 0)) || die "$failures checks of the guard of programs under Wine failed"
