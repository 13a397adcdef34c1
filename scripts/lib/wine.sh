# A private Wine prefix and X display for each run, gone when the script ends.
# shellcheck shell=bash

source "$KELV_ROOT/scripts/lib/emulation.sh"

export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES='mscoree,mshtml,winedbg.exe,winemenubuilder.exe=;winspool.drv=n,b'
export LC_ALL=C.UTF-8
export FONTCONFIG_FILE=$KELV_ROOT/scripts/lib/fonts.conf

WINE=$KELV_ROOT/scripts/lib/wine-x86_64
WINESERVER=/usr/lib/wine/wineserver
WINE_SETTINGS=$KELV_ROOT/scripts/lib/wine.reg
# Runs copy this prefix. Other settings make another one.
WINE_TEMPLATE=$KELV_CACHE/wine-$(cat "$WINE_SETTINGS" "${BASH_SOURCE[0]}" | cksum | cut -d ' ' -f 1)

IS_EMULATED=false

# From here on, programs are ARM64 programs, run under emulation.
use_emulated_wine() {
    "$KELV_ROOT/scripts/setup" emulation
    WINE=$EMULATED/usr/lib/wine/wine-aarch64
    WINESERVER=$EMULATED/usr/lib/wine/wineserver
    WINE_TEMPLATE+=-${EMULATED##*/}
    IS_EMULATED=true
}

# pe_machine FILE: the processor of a Windows program, as the hexadecimal machine number of its header.
pe_machine() {
    local header
    header=$(od -An -t u4 -j 60 -N 4 "$1")
    od -An -t x2 -j $((header + 4)) -N 2 "$1" | tr -d ' '
}

# Debian's server makes its socket's folder in TMPDIR, or the system's temporary folder, and names it in the prefix.
# The emulated one is given no TMPDIR (see emulation.sh), so these are noted and removed at the end.
SERVER_FOLDERS=()
note_server_folder() {
    local folder
    folder=$(cat "$WINEPREFIX/wineserver" 2>/dev/null) || return 0
    [[ $folder =~ ^wine-[A-Za-z0-9]{6}$ ]] && SERVER_FOLDERS+=("/tmp/$folder")
    return 0
}

remove_server_folders() {
    if $IS_EMULATED && ((${#SERVER_FOLDERS[@]} > 0)); then
        rm -rf "${SERVER_FOLDERS[@]}"
    fi
    SERVER_FOLDERS=()
}

# Processes of this prefix that outlived their server: one that was starting when the server ended starts another.
prefix_processes() {
    local wanted="WINEPREFIX=$WINEPREFIX" own=("$$" "${DISPLAY_PROCESSES[@]}")
    (
        # Else these would find themselves.
        unset WINEPREFIX
        grep -lxzF "$wanted" /proc/[0-9]*/environ 2>/dev/null | cut -d / -f 3 | grep -vxF "${own[@]/#/-e}" || true
    )
}

seconds_since() { awk -v then="$1" -v now="$EPOCHREALTIME" 'BEGIN { printf "%d", now - then }'; }

# What each process was doing: its parent, and for each of its threads its state, where it sleeps in the kernel and in
# which system call. Of the command line, the end: under emulation it starts with QEMU's long options.
describe_processes() {
    local pid task command
    for pid in "$@"; do
        command=$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null) || continue
        ((${#command} <= 100)) || command="...${command: -100}"
        printf '    process %s, child of %s: %s\n' "$pid" "$(awk '{ print $4 }' "/proc/$pid/stat" 2>/dev/null)" "$command"
        for task in "/proc/$pid/task"/*; do
            printf '        thread %s, state %s, waiting in %s, system call %s\n' "${task##*/}" \
                "$(awk '{ print $3 }' "$task/stat" 2>/dev/null)" "$(cat "$task/wchan" 2>/dev/null)" \
                "$(cut -d ' ' -f 1 "$task/syscall" 2>/dev/null)"
        done
    done
}

# shellcheck disable=SC2046 # One process ID a word.
describe_prefix_processes() { describe_processes $(prefix_processes); }

# Wine makes a process by forking a copy of the one that asks, which forks the new process and ends at once, while the
# first waits for it. Under emulation such a copy has been seen stuck for ever in a lock at once, and the process that
# waited for it with it. A copy that its parent has waited for this long is ended, which ends the wait, and described.
copy_grace=${KELV_COPY_GRACE:-60}
declare -A waited_since=()
end_stuck_copies() {
    local parent call child key
    local -A waiting=()
    for parent in $(prefix_processes); do
        read -r call child _ 2>/dev/null <"/proc/$parent/syscall" || continue
        # wait4 for one child, not for any (-1, which the system call shows in 32 or 64 bits).
        [[ $call == 61 && $child =~ ^0x[0-9a-f]{1,8}$ ]] || continue
        child=$((child))
        ((child > 0 && child < 0x7fffffff)) || continue
        key=$parent:$child
        waiting[$key]=1
        waited_since[$key]=${waited_since[$key]:-$EPOCHREALTIME}
        (($(seconds_since "${waited_since[$key]}") > copy_grace)) || continue
        printf '%s: process %s had waited %d s for process %s, which was ended, when it was:\n' "${0##*/}" "$parent" \
            "$copy_grace" "$child"
        describe_processes "$child"
        kill -9 "$child" 2>/dev/null || true
    done
    for key in "${!waited_since[@]}"; do
        [[ -n ${waiting[$key]:-} ]] || unset "waited_since[$key]"
    done
}

end_prefix() {
    local round pids
    note_server_folder
    for round in 1 2 3 4 5; do
        "$WINESERVER" -k 9 2>/dev/null || true
        mapfile -t pids < <(prefix_processes)
        ((${#pids[@]} > 0)) || break
        kill -9 "${pids[@]}" 2>/dev/null || true
        sleep 0.2
    done
    remove_server_folders
}

# run_ending_stuck_copies LIMIT COMMAND...: Wine runs COMMAND for at most LIMIT seconds, with stuck copies ended.
run_ending_stuck_copies() {
    local limit=$1 program status=0
    shift
    timeout "$limit" "$WINE" "$@" &
    program=$!
    while kill -0 "$program" 2>/dev/null; do
        end_stuck_copies
        sleep 1
    done
    wait "$program" || status=$?
    note_server_folder
    return "$status"
}

# The first process of each boots the prefix, and may meet the stall that guarded_run.sh describes.
boot_wine_template() {
    rm -rf "$WINEPREFIX" "$TMPDIR"
    mkdir "$TMPDIR"
    run_ending_stuck_copies 300 wineboot --init && run_ending_stuck_copies 60 regedit /S "$WINE_SETTINGS"
}

make_wine_template() {
    export WINEPREFIX=$WINE_TEMPLATE DISPLAY= TMPDIR=$WINE_TEMPLATE.tmp
    if ! boot_wine_template; then
        local line
        line="${0##*/}: the Wine prefix did not boot, and is made again"
        # In the step's log, and also where the log is not shown (see prepare_wine).
        printf '%s\n' "$line" >&8
        printf '%s\n' "$line"
        end_prefix
        boot_wine_template
    fi
    "$WINESERVER" -w
    remove_server_folders
    rm -rf "$TMPDIR" "$WINEPREFIX/wineserver"
    # Wine links the user's folders to the real home folder.
    find "$WINEPREFIX/drive_c/users" -type l -delete -exec mkdir {} \;
    # Without this font the close box of every window shows a letter.
    cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts"
    echo disable >"$WINEPREFIX/.update-timestamp"
    touch "$WINEPREFIX/complete"
}

prepare_wine() {
    [[ -e $WINE_TEMPLATE/complete ]] && return
    mkdir -p "$KELV_CACHE"
    (
        flock 9
        [[ -e $WINE_TEMPLATE/complete ]] ||
            step "Making a Wine prefix (once, about 20 seconds)" "$KELV_CACHE/wine.log" make_wine_template 8>&1 9>&-
    ) 9>"$KELV_CACHE/wine.lock"
}

end_wine() {
    end_prefix
    if ((${#DISPLAY_PROCESSES[@]} > 0)); then
        kill "${DISPLAY_PROCESSES[@]}" 2>/dev/null || true
        wait "${DISPLAY_PROCESSES[@]}" 2>/dev/null || true
    fi
    rm -rf "$RUN_FOLDER"
}

# Sets RUN_FOLDER and WINEPREFIX. The copy is made of hard links, so it lies in the cache too.
start_wine() {
    prepare_wine
    RUN_FOLDER=$(mktemp -d "$KELV_CACHE/run.XXXXXX")
    DISPLAY_PROCESSES=()
    export WINEPREFIX=$RUN_FOLDER/prefix
    # Debian's Wine keeps its server's socket here.
    export TMPDIR=$RUN_FOLDER
    trap end_wine EXIT
    trap 'exit 130' INT TERM HUP
    mkdir "$WINEPREFIX"
    cp -al "$WINE_TEMPLATE"/{drive_c,dosdevices} "$WINEPREFIX"
    cp "$WINE_TEMPLATE"/{*.reg,.update-timestamp} "$WINEPREFIX"
    # One server for the whole run, so that it makes one socket folder. Under emulation it also takes seconds to start.
    if $IS_EMULATED; then
        "$WINESERVER" -p
        note_server_folder
    fi
}

# start_virtual_display LIMIT: sets DISPLAY to a virtual display that has started within LIMIT seconds. Call it after
# start_wine. Xvfb tries one display number after another until one is free: beside some 70 other servers on a busy
# machine that has taken over a minute, so callers give it as long as their run may take.
start_virtual_display() {
    local limit=$1 number status=0
    mkfifo "$RUN_FOLDER/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset 3>"$RUN_FOLDER/display" \
        >"$RUN_FOLDER/display.log" 2>&1 &
    DISPLAY_PROCESSES+=($!)
    read -r -t "$limit" number <"$RUN_FOLDER/display" || status=$?
    ((status <= 128)) || die "Xvfb did not start in $limit s: $(cat "$RUN_FOLDER/display.log")"
    [[ $status == 0 && $number =~ ^[0-9]+$ ]] || die "Xvfb did not start, and ended: $(cat "$RUN_FOLDER/display.log")"
    export DISPLAY=:$number
}
