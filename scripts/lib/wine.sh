# A private Wine prefix and X display for each run, gone when the script ends.
# shellcheck shell=bash

export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES='mscoree,mshtml,winedbg.exe,winemenubuilder.exe=;winspool.drv=n,b'
export LC_ALL=C.UTF-8
export FONTCONFIG_FILE=$KELV_ROOT/scripts/lib/fonts.conf

WINE=$KELV_ROOT/scripts/lib/wine-x86_64
WINESERVER=/usr/lib/wine/wineserver
WINE_SETTINGS=$KELV_ROOT/scripts/lib/wine.reg
# Runs copy this prefix. Other settings make another one.
WINE_TEMPLATE=$KELV_CACHE/wine-$(cat "$WINE_SETTINGS" "${BASH_SOURCE[0]}" | cksum | cut -d ' ' -f 1)

# From here on, programs are ARM64 programs, run under emulation.
use_emulated_wine() {
    "$KELV_ROOT/scripts/setup" emulation
    WINE=$KELV_TOOLCHAIN/wine-aarch64/usr/lib/wine/wine-aarch64
    WINESERVER=$KELV_TOOLCHAIN/wine-aarch64/usr/lib/wine/wineserver
    WINE_TEMPLATE+=-aarch64
}

make_wine_template() {
    export WINEPREFIX=$WINE_TEMPLATE DISPLAY=
    rm -rf "$WINEPREFIX"
    timeout 300 "$WINE" wineboot --init
    timeout 60 "$WINE" regedit /S "$WINE_SETTINGS"
    "$WINESERVER" -w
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
            step "Making a Wine prefix (once, about 20 seconds)" "$KELV_CACHE/wine.log" make_wine_template 9>&-
    ) 9>"$KELV_CACHE/wine.lock"
}

end_wine() {
    "$WINESERVER" -k 9 2>/dev/null || true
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
}

# Sets DISPLAY. Call it after start_wine.
start_virtual_display() {
    local number
    mkfifo "$RUN_FOLDER/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset 3>"$RUN_FOLDER/display" \
        >"$RUN_FOLDER/display.log" 2>&1 &
    DISPLAY_PROCESSES+=($!)
    read -r -t 60 number <"$RUN_FOLDER/display" || die "Xvfb did not start: $(cat "$RUN_FOLDER/display.log")"
    export DISPLAY=:$number
}
