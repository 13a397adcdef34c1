# Debian 13's ARM64 Wine, unpacked into the cache and run under QEMU, so that the ARM64 build runs on an x86-64 machine,
# and Debian 13's widl, which writes the ARM64 part of the RPC stubs' procedure headers. Neither needs root, a binfmt
# handler or a change to the system's APT configuration.
# shellcheck shell=bash

# Raise the numbers in these names when the recipe below changes.
EMULATED=$KELV_TOOLCHAIN/wine10-aarch64
WIDL_FOLDER=$KELV_TOOLCHAIN/widl-trixie
# Debian 12's Wine 8 for arm64 is built from ELF files whose variadic calls crash; Debian 13's Wine 10 is not.
WINE_VERSION=10.0~repack-6
# Wine IDL 9.8. Debian 12's 7.0 writes only the x64 part of each procedure's header.
WIDL_VERSION=12.0.0-5

# download_from_trixie FOLDER ARCHITECTURE PACKAGE...: the packages and their dependencies, unpacked into FOLDER.
download_from_trixie() {
    local folder=$1 architecture=$2 apt=$1/apt package
    shift 2
    write_source_list "$apt" deb trixie
    touch "$apt/status"
    local options=(-o "APT::Architecture=$architecture" -o "APT::Architectures=$architecture"
        -o "Dir::State::status=$apt/status")
    private_apt "$apt" "${options[@]}" update
    private_apt "$apt" "${options[@]}" install -y --download-only --no-install-recommends "$@"
    for package in "$apt"/cache/archives/*.deb; do
        dpkg-deb -x "$package" "$folder"
    done
    rm -rf "$apt"
}

# set_interpreter LOADER PROGRAM
set_interpreter() {
    patchelf --set-interpreter "$1" "$2"
    # patchelf moves the program headers and leaves this segment pointing into the old place, and QEMU refuses such a
    # program ("Invalid note in PT_GNU_PROPERTY"). The section is still where it was.
    python3 - "$2" <<'EOF'
import struct, sys

with open(sys.argv[1], "r+b") as elf:
    data = bytearray(elf.read())
    (phoff, shoff) = struct.unpack_from("<QQ", data, 0x20)
    (phentsize, phnum, shentsize, shnum, shstrndx) = struct.unpack_from("<HHHHH", data, 0x36)
    def section(index):
        return struct.unpack_from("<IIQQQQ", data, shoff + index * shentsize)
    names = section(shstrndx)[4]
    note = None
    for index in range(shnum):
        (name, _, _, address, offset, size) = section(index)
        if data[names + name:].split(b"\0", 1)[0] == b".note.gnu.property":
            note = (address, offset, size)
    for index in range(phnum):
        at = phoff + index * phentsize
        if struct.unpack_from("<I", data, at)[0] == 0x6474E553 and note:  # PT_GNU_PROPERTY
            (address, offset, size) = note
            struct.pack_into("<QQQQQ", data, at + 8, offset, address, address, size, size)
    elf.seek(0)
    elf.write(data)
EOF
}

# write_launcher NAME [PROGRAM]: a script in Wine's folder that runs PROGRAM, or its first argument, under QEMU.
write_launcher() {
    local libraries=$EMULATED/usr/lib/aarch64-linux-gnu
    # Without BTI: Wine's Unix side breaks it, and a process then spins on illegal instructions. Without TMPDIR: the
    # server frees the string that getenv gives for it, and crashes.
    printf '#!/bin/sh\nexec qemu-aarch64-static -cpu neoverse-n1 -U TMPDIR -E "LD_LIBRARY_PATH=%s" %s "$@"\n' \
        "$libraries" "${2:+\"$2\"}" >"$EMULATED/usr/lib/wine/$1"
    chmod +x "$EMULATED/usr/lib/wine/$1"
}

install_emulated_wine() {
    rm -rf "$EMULATED"
    mkdir -p "$EMULATED"
    download_from_trixie "$EMULATED" arm64 "wine64=$WINE_VERSION" "libwine=$WINE_VERSION" \
        "fonts-wine=$WINE_VERSION" libxext6 libxrender1
    local folder=$EMULATED/usr/lib/wine program
    for program in wine64 wineserver64; do
        set_interpreter "$EMULATED/usr/lib/aarch64-linux-gnu/ld-linux-aarch64.so.1" "$folder/$program"
    done
    # Wine starts each of its processes through the preloader, when there is one.
    write_launcher wine-preloader
    write_launcher wine64-preloader
    write_launcher wineserver "$folder/wineserver64"
    write_launcher wine-aarch64 "$folder/wine64"
    touch "$EMULATED/complete"
}

# Debian 13's widl, run through Debian 13's own loader and C library.
install_widl() {
    rm -rf "$WIDL_FOLDER"
    mkdir -p "$WIDL_FOLDER"
    download_from_trixie "$WIDL_FOLDER" amd64 "mingw-w64-tools=$WIDL_VERSION"
    printf '#!/bin/sh\nexec "%s" --library-path "%s" "%s" "$@"\n' "$WIDL_FOLDER/usr/lib/x86_64-linux-gnu/ld-linux-x86-64.so.2" \
        "$WIDL_FOLDER/usr/lib/x86_64-linux-gnu" "$WIDL_FOLDER/usr/bin/x86_64-w64-mingw32-widl" >"$WIDL_FOLDER/widl"
    chmod +x "$WIDL_FOLDER/widl"
    "$WIDL_FOLDER/widl" -V
    touch "$WIDL_FOLDER/complete"
}
