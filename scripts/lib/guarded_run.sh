# One run of a Windows program under Wine, in a prefix and on a display of its own, guarded against the emulated Wine's
# start stall and Wine 10's server's endless walk of a window's siblings (docs/testing.md): a forked copy of a process
# of the prefix that its parent has waited for too long is ended; a program that has not started a minute after its
# launch is ended and started again once, in a fresh prefix and display, but only while its output holds nothing of its
# own; and a program whose prefix's server has spun for a minute is ended, with an account of the prefix, and fails. No
# guard can know that a run which has begun has told no failure, so only a start that stalled before the program said
# anything is made again. The program is told in KELV_DESCRIBE_AT the Unix time at which to describe itself if it can, a
# minute before its limit (a quarter of a shorter limit before it). Scripts set the GUARD_ settings below, and may
# define guard_prepare_prefix, which is called in each fresh prefix before the program is launched, and
# print_run_output, which prints the output of a run that is not shown as it comes. Source it after wine.sh. The scripts
# read what a run sets, which shellcheck cannot see here.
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
# is ended and started again, once, while its output holds nothing of its own (said_nothing_of_its_own below): the
# second start is bounded only by the limit.
start_grace=${KELV_START_GRACE:-60}
# After the rig's count of cases only the program's own end is left, which has been seen to take minutes under
# emulation once in a whole run of the suite. A program that has not ended this long after its count is ended, with the
# verdict that the count gives: its cases have all been judged, so a second run would tell nothing new.
end_grace=${KELV_END_GRACE:-60}

# Under emulation, on a busy machine, a prefix's Wine 10 server has been seen to run in its own code for minutes on end,
# never once waiting for a request, while every process of the prefix waited for its answer (docs/testing.md): no
# process of the prefix could make a request of the server meanwhile. It was in its walk of a window's siblings from a
# given window (get_window_list). By Wine 10's source, that walk never ends when another thread has unlinked the window
# meanwhile, as DestroyWindow does after WM_DESTROY and the window's own children while its handle stays valid: it then
# goes round the parent's list of unlinked windows. By the same source, GetDlgItem and SendDlgItemMessageW ask for it
# from a dialog's first child, and FindWindowExW after a window walks from that window (get_class_windows), whether
# they are called from another process, as the demo's onlooker did, or from another thread of the window's own process.
# The walk is the server's own code, but it has been seen only under emulation, and a native Wine 10 was not tried. A
# server that has not waited for this long, while it used a good share of a processor and the prefix's other processes
# almost none, is taken for that: the program is ended at once, with an account of the server and of the prefix's
# processes, and fails. It is not made again: no guard can know that a run which has begun has told no failure, since a
# host prints what it likes, and a case's first failure waits for the server before it is printed. A program that hangs
# in its own code, or in the library's, leaves the server waiting, and fails at its limit.
spin_grace=${KELV_SPIN_GRACE:-60}
spin_verdict="such a server is taken for Wine 10's server's endless walk of a window's siblings (docs/testing.md); the"
spin_verdict+=" run fails, since no guard can know that a run which has begun told no failure"

guard_say() { printf '%s: %s\n' "$guard_speaker" "$*"; }
# guard_adds COMMAND...: adds what COMMAND prints to the run's output, and keeps a copy, by which
# said_nothing_of_its_own tells the guard's lines from the program's. COMMAND runs in this shell, so that what it counts
# is kept, and no process of the guard's is alive beside it to be described with those of the prefix.
guard_adds() {
    "$@" >"$RUN_FOLDER/guard_note"
    [[ -s $RUN_FOLDER/guard_note ]] || return 0
    cat "$RUN_FOLDER/guard_note" >>"$RUN_FOLDER/guard_lines"
    cat "$RUN_FOLDER/guard_note" >>"$RUN_FOLDER/output"
}
# account HEADLINE [LINE]...: the guard's line, each process of the prefix with its threads, and the guard's further
# lines.
account() {
    local line
    guard_say "$1"
    describe_prefix_processes
    for line in "${@:2}"; do
        guard_say "$line"
    done
}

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

# The whole lines of Wine's own that a run's output may hold before its program has said anything, as extended regular
# expressions: what its debug channels print ("0024:fixme:ntdll:..."), and what a prefix's start prints when it makes
# or brings up to date the prefix's configuration. A debug line is known by its start alone, since what follows is
# Wine's own text: a program's text within such a line, which only a debug line written in more than one piece could
# let in, would pass with it.
wine_line_forms=(
    '[0-9a-f][0-9a-f][0-9a-f][0-9a-f]+:(err|fixme|warn|trace):[A-Za-z0-9_]+:.*'
    "wine: created the configuration directory '.*'"
    "wine: configuration in '.*' has been updated[.]"
)
# Whether the run's output holds nothing but the guard's lines and Wine's own: no line of the program's, nor a part of
# one, which a CR within a line may hide behind one of Wine's. Read once every process of the prefix has ended, so that
# nothing more comes.
said_nothing_of_its_own() {
    local IFS='|'
    awk -v wine="^(${wine_line_forms[*]})$" '
        { sub(/\r$/, "") }
        !output { guard[$0]++; next }
        guard[$0] > 0 { guard[$0]--; next }
        /\r/ || $0 !~ wine { exit 1 }' "$RUN_FOLDER/guard_lines" output=1 "$RUN_FOLDER/output"
}

end_program() {
    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
}

# Sets status. Returns 1 when the program was ended for not having started.
await_program() {
    local bound_start=$1 launched=$EPOCHREALTIME appeared='' counted='' described='' polls=0
    forget_server
    while kill -0 "$program" 2>/dev/null; do
        (((polls += 1) % 10)) || guard_adds end_stuck_copies
        if [[ -z $described ]] && (($(seconds_since "$launched") >= GUARD_LIMIT - 15)); then
            described=yes
            guard_adds account "$GUARD_NAME is about to be stopped at its limit, when its prefix holds:"
        fi
        [[ -n $appeared ]] || ! has_started || appeared=$EPOCHREALTIME
        [[ -n $counted ]] || ! cases_counted || counted=$EPOCHREALTIME
        if $bound_start && [[ -z $appeared ]] && (($(seconds_since "$launched") > start_grace)); then
            guard_adds account "$GUARD_NAME had not started $start_grace s after its launch, when its prefix held:"
            end_program
            return 1
        fi
        # Once the rig has counted its cases the end's own grace gives their verdict, and a spin is no longer looked for:
        # every case has been judged, so nothing of the program's own can be hidden.
        if [[ -z $counted ]] && server_spins "$polls"; then
            guard_adds account "$GUARD_NAME was ended: $spin_report, when its prefix held:" "$spin_verdict"
            end_program
            status=1
            return 0
        fi
        if [[ -n $counted ]] && (($(seconds_since "$counted") > end_grace)); then
            guard_adds guard_say "the program had not ended $end_grace s after its cases and was ended"
            end_program
            verdict_of_count || status=1
            return 0
        fi
        sleep 0.5
    done
    wait "$program" || status=$?
    return 0
}

# run_once BOUND_START COMMAND...: one run in a fresh prefix and display, which are left for end_wine. Returns 1 when
# the program was ended for not having started.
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
    touch "$RUN_FOLDER/output" "$RUN_FOLDER/guard_lines"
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
# the program has not started in time, ends it and, while its output holds nothing of its own, runs it again once. The
# last run's prefix and display are left for end_wine.
guarded_run() {
    local bound_start=$1 stalled=0
    shift
    lost=0
    run_once "$bound_start" "$@" || stalled=$?
    ((stalled != 0)) || return 0
    # Every process of the prefix, so that the output is whole when it is read.
    end_prefix
    if ! said_nothing_of_its_own; then
        status=1
        local line="$GUARD_NAME is not started again: its output holds a line of its own, and no guard can know"
        line+=" that a run which has begun told no failure"
        if $GUARD_SHOW_AS_IT_COMES; then
            guard_say "$line"
        else
            guard_adds guard_say "$line"
        fi
        return 0
    fi
    $GUARD_SHOW_AS_IT_COMES || print_run_output
    end_wine
    lost=$(awk -v a="$started" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')
    guard_say "$GUARD_NAME was ended and is started again, in a fresh prefix ($lost s lost)"
    [[ -z ${KELV_TALLY:-} ]] ||
        guard_say "$GUARD_NAME was started again: it had not started $start_grace s after its launch" >>"$KELV_TALLY"
    run_once false "$@" || true
}
