# One run of a Windows program under Wine, in a prefix and on a display of its own, guarded against the emulated Wine's
# start stall and Wine 10's server's endless walk of a window's siblings (docs/testing.md): a forked copy of a process
# of the prefix that its parent has waited for too long is ended, and a program that has not started a minute after its
# launch, or whose prefix's server has spun for a minute, is ended and started again once, in a fresh prefix and
# display. The program is told in KELV_DESCRIBE_AT the Unix time at which to describe itself if it can, a minute before
# its limit (a quarter of a shorter limit before it). Scripts set the GUARD_ settings below, and may define
# guard_prepare_prefix, which is called in each fresh prefix before the program is launched, and print_run_output, which
# prints the output of a run that is not shown as it comes. Source it after wine.sh. The scripts read what a run sets,
# which shellcheck cannot see here.
# shellcheck shell=bash disable=SC2034

# The program's file name, which its lines name.
GUARD_NAME=
# The bound of each run, in seconds.
GUARD_LIMIT=1800
# Whether the program is one of the test rig's, which says that it has started and counts its cases.
GUARD_RIG_PROGRAM=false
# Whether its output is shown as it comes, rather than by print_run_output once the run is over.
GUARD_SHOW_AS_IT_COMES=false
# Whether it uses the display of the session, if there is one, rather than a virtual one of its own.
GUARD_SESSION_DISPLAY=false
GUARD_INPUT=/dev/null
# What guarded_run leaves for the script: the program's exit status, the times when the last run began, when its program
# was launched and when that was over, and the seconds that a first start lost.
status=0 started='' ready='' ran='' lost=0
# Each line that the guard adds starts with the script's name.
guard_speaker=${0##*/}
session_display=${DISPLAY:-}
# In place of Wine's loader, for a check of the guard alone.
runner=${KELV_RUNNER:-}

# Under emulation, on a busy machine, one start in some hundreds has waited the five minutes that Wine's first process
# gives wineboot to start the session, when a process that services.exe was making stuck (see end_stuck_copies in
# wine.sh); started again, such a program starts as the others do. One that has not started this long after its launch
# is ended and started again, once: the second start is bounded only by the limit.
start_grace=${KELV_START_GRACE:-60}
# After the rig's count of cases only the program's own end is left, which has been seen to take minutes under
# emulation once in a whole run of the suite. A program that has not ended this long after its count is ended, with the
# verdict that the count gives: its cases have all been judged, so a second run would tell nothing new.
end_grace=${KELV_END_GRACE:-60}

# Under emulation, on a busy machine, a prefix's Wine 10 server has been seen to run in its own code for minutes on end,
# never once waiting for a request, while every process of the prefix waited for its answer (docs/testing.md): no
# process of the prefix, the library's included, could then do anything at all, not even list its own threads. It was in
# its walk of a window's siblings from a given window, which by Wine 10's source never ends when another thread has
# unlinked that window meanwhile: DestroyWindow unlinks a window after WM_DESTROY and the window's own children, and its
# handle stays valid until later. GetDlgItem, SendDlgItemMessageW and FindWindowExW after a window start such a walk,
# called from another process or from another thread of the window's own process. The walk is the server's own code, but
# it has been seen only under emulation, and a native Wine 10 was not tried. A server that has not waited for this long,
# while it used a good share of a processor and the prefix's other processes almost none, is taken for that: the program
# is ended and started again once. A program that hangs in its own code, or in the library's, leaves the server waiting,
# and still fails.
spin_grace=${KELV_SPIN_GRACE:-60}

guard_say() { printf '%s: %s\n' "$guard_speaker" "$*"; }

# with_source_lines BIN: passes its input on, with the source position in place of each frame of a stack ("    at
# module+0xOFFSET") whose module lies in BIN and has the debug information to tell it.
with_source_lines() {
    local bin=$1 line place
    while IFS= read -r line || [[ -n $line ]]; do
        if [[ $line =~ ^\ +at\ ([^ ]+)\+(0x[0-9a-f]+)$ && -e $bin/${BASH_REMATCH[1]} ]]; then
            place=$(llvm-symbolizer --relative-address -p -s -e "$bin/${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" |
                head -n 1)
            [[ $place == '??'* ]] || line="    at ${place:0:200}"
        fi
        printf '%s\n' "$line"
    done
}

# The rig's programs say at once that they have started (tests/support/main.cpp). Any other has started once a process
# of its prefix bears its name: Wine names the process for its program (the kernel keeps 15 bytes of a name) only once
# the prefix's boot has finished, and before that none of the program's own code has run.
has_started() {
    if $GUARD_RIG_PROGRAM; then
        grep -qE '^started on [^,]+, [0-9]+ ms after its process was made, at Unix time ' "$RUN_FOLDER/output" 2>/dev/null
        return
    fi
    local LC_ALL=C pid name
    for pid in $(prefix_processes); do
        name=$(cat "/proc/$pid/comm" 2>/dev/null) || continue
        [[ $name != "${GUARD_NAME:0:15}" ]] || return 0
    done
    return 1
}
cases_counted() { $GUARD_RIG_PROGRAM && grep -qE '^[0-9]+ of [0-9]+ cases passed, ' "$RUN_FOLDER/output" 2>/dev/null; }
verdict_of_count() {
    tr -d '\r' <"$RUN_FOLDER/output" | awk '/^[0-9]+ of [0-9]+ cases passed, / { ok = $1 == $3 && $3 + $6 > 0 } END { exit !ok }'
}

# ticks_of PID: the processor time that the process and its children that it has waited for have used, in clock ticks
# (hundredths of a second); nothing when it has gone.
ticks_of() {
    local stat fields
    read -r stat 2>/dev/null <"/proc/$1/stat" || return 1
    read -r -a fields <<<"${stat##*) }"
    printf '%s\n' $((fields[11] + fields[12] + fields[13] + fields[14]))
}

# The prefix's Wine server, by its program's name among the words of its command line (under emulation the emulator's
# command line names it).
prefix_server() {
    local pid word words
    for pid in $(prefix_processes); do
        mapfile -d '' -t words 2>/dev/null <"/proc/$pid/cmdline" || continue
        for word in "${words[@]}"; do
            [[ ${word##*/} != wineserver* ]] || {
                printf '%s\n' "$pid"
                return
            }
        done
    done
}

# What server_spins remembers: the server, when it was last seen waiting, and when the processes' times were last read
# while it waited, with those times, and when they were last compared.
spin_server='' spin_waited='' spin_counted='' spin_compared=''
declare -A spin_ticks=()
forget_server() {
    spin_server='' spin_waited='' spin_counted='' spin_compared=''
    spin_ticks=()
}

# note_ticks: reads the times of the server and of the prefix's other processes.
note_ticks() {
    local pid ticks
    spin_ticks=()
    for pid in $(prefix_processes); do
        ticks=$(ticks_of "$pid") && spin_ticks[$pid]=$ticks
    done
    spin_counted=$EPOCHREALTIME
}

# server_spins LOOK: whether the prefix's server has spun as above, at the LOOK-th look of the guard. While the server
# waits, a look reads only its state, and every five seconds the processes' times; once it has not waited for the
# grace, a look compares the times, every five seconds too, since a server that is only busy beside its programs may
# run on for the rest of a long run. Sets spin_report.
server_spins() {
    local look=$1 stat state pid ticks server_used=0 others_used=0 elapsed
    if [[ -z $spin_server || ! -e /proc/$spin_server ]]; then
        ((look % 10 == 1)) || return 1
        forget_server
        spin_server=$(prefix_server)
        [[ -n $spin_server ]] || return 1
    fi
    read -r stat 2>/dev/null <"/proc/$spin_server/stat" || return 1
    state=${stat##*) }
    state=${state%% *}
    if [[ $state != R || -z $spin_counted ]]; then
        spin_waited=$EPOCHREALTIME
        [[ -n $spin_counted ]] && (($(seconds_since "$spin_counted") < 5)) || note_ticks
        return 1
    fi
    (($(seconds_since "$spin_waited") >= spin_grace)) || return 1
    [[ -n $spin_compared ]] && (($(seconds_since "$spin_compared") < 5)) && return 1
    spin_compared=$EPOCHREALTIME
    # A process that has gone since may have been busy, so the times are read again and the grace starts again; a new
    # one is counted whole.
    for pid in "${!spin_ticks[@]}"; do
        [[ -e /proc/$pid ]] && continue
        note_ticks
        spin_waited=$EPOCHREALTIME
        return 1
    done
    for pid in $(prefix_processes); do
        ticks=$(ticks_of "$pid") || return 1
        ticks=$((ticks - ${spin_ticks[$pid]:-0}))
        if [[ $pid == "$spin_server" ]]; then
            server_used=$ticks
        else
            others_used=$((others_used + ticks))
        fi
    done
    elapsed=$(seconds_since "$spin_counted")
    # A fiftieth of a processor since the times were read, so that a server that has hardly run never counts; no more,
    # since on a machine with ten or more runnable threads to each core a spinning server gets little more than a tenth.
    ((server_used * 50 >= elapsed * 100 && others_used * 20 <= server_used)) || return 1
    spin_report="its prefix's Wine server had not waited for a request for $spin_grace s, and in $elapsed s it used"
    spin_report+=" $((server_used / 100)) s of a processor and the prefix's other processes $((others_used / 100)) s"
}

# The starts of the lines by which a run tells a failure, as extended regular expressions, in each form that the rig and
# the demo print. A case prints its failed expectation at once, at its file and line ("(null):-1: " when it has none),
# and its crash, its end by the rig and its hang (tests/support/main.cpp, tests/support/diagnostics.cpp); a status
# window whose wait for a text ran out says so before the expectation fails (tests/scenarios/status_window.cpp); the
# supervisor prints a failed case's verdict only once that case's process has ended, which it never does while the
# server answers nobody; the demo prints its error and its account of a hang (standins/demo/story.cpp,
# standins/demo/hang_report.cpp). Each place that prints one says beside it that it is read here, so that a new form is
# added here too. Another line that starts with a file and a line, such as a failed assertion's in a process of Wine's,
# counts as well: the run then fails rather than being made again, which hides nothing.
told_failure_forms=(
    '(\(null\)|[^ ].*\.[A-Za-z]+):-?[0-9]+: '
    'CRASH: '
    'ABORTED: '
    'HANG: '
    "The window's threads when the wait for "
    'FAILED '
    'error: '
)
# Whether the run has told a failure already, in any of those forms.
has_told_failure() {
    local IFS='|'
    grep -qE "^(${told_failure_forms[*]})" "$RUN_FOLDER/output" 2>/dev/null
}

end_program() {
    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
}

# Sets status. Returns 1 when the program was ended for not having started, and 2 when it was ended for its prefix's
# spinning server (spin_report says how it spun).
await_program() {
    local bound_start=$1 launched=$EPOCHREALTIME appeared='' counted='' described='' polls=0
    forget_server
    while kill -0 "$program" 2>/dev/null; do
        (((polls += 1) % 10)) || end_stuck_copies >>"$RUN_FOLDER/output"
        if [[ -z $described ]] && (($(seconds_since "$launched") >= GUARD_LIMIT - 15)); then
            described=yes
            {
                guard_say "$GUARD_NAME is about to be stopped at its limit, when its prefix holds:"
                describe_prefix_processes
            } >>"$RUN_FOLDER/output"
        fi
        [[ -n $appeared ]] || ! has_started || appeared=$EPOCHREALTIME
        [[ -n $counted ]] || ! cases_counted || counted=$EPOCHREALTIME
        if $bound_start && [[ -z $appeared ]] && (($(seconds_since "$launched") > start_grace)); then
            {
                guard_say "$GUARD_NAME had not started $start_grace s after its launch, when its prefix held:"
                describe_prefix_processes
            } >>"$RUN_FOLDER/output"
            end_program
            return 1
        fi
        # Once the rig has counted its cases the end's own grace gives their verdict, and a run that has told a failure
        # fails with it: only a run whose outcome is not known yet is made again.
        if [[ -z $counted ]] && server_spins "$polls"; then
            local told=''
            has_told_failure && told=', after it had told a failure'
            {
                guard_say "$GUARD_NAME was ended: $spin_report$told, when its prefix held:"
                describe_prefix_processes
            } >>"$RUN_FOLDER/output"
            end_program
            status=1
            [[ -n $told ]] && return 0
            return 2
        fi
        if [[ -n $counted ]] && (($(seconds_since "$counted") > end_grace)); then
            guard_say "the program had not ended $end_grace s after its cases and was ended" >>"$RUN_FOLDER/output"
            end_program
            verdict_of_count || status=1
            return 0
        fi
        sleep 0.5
    done
    wait "$program" || status=$?
    return 0
}

# run_once BOUND_START COMMAND...: one run in a fresh prefix and display, which are left for end_wine. Returns 1 when the
# program was ended for not having started, and 2 when it was ended for its prefix's spinning server.
run_once() {
    local bound_start=$1 shower='' result=0
    shift
    started=$EPOCHREALTIME
    start_wine
    if $GUARD_SESSION_DISPLAY && [[ -n $session_display ]]; then
        export DISPLAY=$session_display
    else
        start_virtual_display "$GUARD_LIMIT"
    fi
    declare -F guard_prepare_prefix >/dev/null && guard_prepare_prefix
    ready=$EPOCHREALTIME
    # Into a file, because Wine's services would hold a pipe open, and at its end, as the guard adds to it meanwhile.
    # In the background, so that signals are handled at once.
    touch "$RUN_FOLDER/output"
    status=0
    # A program that can describe itself (the demo does) does so at this Unix time, a minute before its limit.
    KELV_DESCRIBE_AT=$((EPOCHSECONDS + GUARD_LIMIT - (GUARD_LIMIT / 4 < 60 ? GUARD_LIMIT / 4 : 60)))
    export KELV_DESCRIBE_AT
    timeout "$GUARD_LIMIT" "${runner:-$WINE}" "$@" >>"$RUN_FOLDER/output" 2>&1 <"$GUARD_INPUT" &
    program=$!
    if $GUARD_SHOW_AS_IT_COMES; then
        # Not of the prefix, so that its processes are not described with those of the prefix.
        (
            unset WINEPREFIX
            tail -n +1 -s 0.1 -f --pid "$program" "$RUN_FOLDER/output" | sed -u 's/\r$//' |
                with_source_lines "$(dirname "$1")"
        ) &
        shower=$!
    fi
    await_program "$bound_start" || result=$?
    [[ -z $shower ]] || wait "$shower" || true
    ran=$EPOCHREALTIME
    return "$result"
}

print_run_output() { tr -d '\r' <"$RUN_FOLDER/output"; }

# guarded_run BOUND_START COMMAND...: runs COMMAND, Wine's loader and its arguments, and when BOUND_START is true and
# the program has not started in time, or whenever its prefix's server has spun, ends it and runs it again once. The
# last run's prefix and display are left for end_wine.
guarded_run() {
    local bound_start=$1 ended=0 why
    shift
    lost=0
    run_once "$bound_start" "$@" || ended=$?
    ((ended != 0)) || return 0
    $GUARD_SHOW_AS_IT_COMES || print_run_output
    end_wine
    lost=$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')
    guard_say "$GUARD_NAME was ended and is started again, in a fresh prefix ($lost s lost)"
    why="it had not started $start_grace s after its launch"
    ((ended == 1)) || why=$spin_report
    [[ -z ${KELV_TALLY:-} ]] || guard_say "$GUARD_NAME was started again: $why" >>"$KELV_TALLY"
    run_once false "$@" || true
}
