# Debian's ARM64 Wine, unpacked into the cache and run under QEMU, so that the ARM64 build runs on an x86-64 machine.
# It needs neither root nor a binfmt handler.
# shellcheck shell=bash

EMULATED=$KELV_TOOLCHAIN/wine-aarch64

unpack_emulated_wine() {
    local apt=$EMULATED/apt package
    write_source_list "$apt" deb
    touch "$apt/status"
    local options=(-o APT::Architecture=arm64 -o APT::Architectures=arm64 -o "Dir::State::status=$apt/status")
    private_apt "$apt" "${options[@]}" update
    private_apt "$apt" "${options[@]}" install -y --download-only --no-install-recommends \
        wine64 libxext6 libxrender1 fonts-wine
    for package in "$apt"/cache/archives/*.deb; do
        dpkg-deb -x "$package" "$EMULATED"
    done
    rm -rf "$apt"
}

# write_launcher NAME [PROGRAM]: a script in Wine's folder that runs PROGRAM, or its first argument, under QEMU.
write_launcher() {
    local libraries=$EMULATED/lib/aarch64-linux-gnu:$EMULATED/usr/lib/aarch64-linux-gnu
    printf '#!/bin/sh\nexec qemu-aarch64-static -E "LD_LIBRARY_PATH=%s" %s "$@"\n' "$libraries" "${2:+\"$2\"}" \
        >"$EMULATED/usr/lib/wine/$1"
    chmod +x "$EMULATED/usr/lib/wine/$1"
}

install_emulated_wine() {
    rm -rf "$EMULATED"
    unpack_emulated_wine
    local folder=$EMULATED/usr/lib/wine program
    for program in wine64 wineserver64; do
        patchelf --set-interpreter "$EMULATED/lib/aarch64-linux-gnu/ld-linux-aarch64.so.1" "$folder/$program"
    done
    # Wine starts each of its processes through the preloader, when there is one.
    write_launcher wine-preloader
    write_launcher wine64-preloader
    write_launcher wineserver "$folder/wineserver64"
    write_launcher wine-aarch64 "$folder/wine64"
    touch "$EMULATED/complete"
}
