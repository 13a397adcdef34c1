# Builds a Windows sysroot for Clang (UCRT, libc++, zlib, libpng, GoogleTest) from Debian's source packages.
# shellcheck shell=bash

SOURCES=$KELV_TOOLCHAIN/sources

# private_apt FOLDER ARGUMENT...: apt-get with its source list and state in FOLDER, leaving the system's alone.
private_apt() {
    local state=$1
    shift
    mkdir -p "$state"/{parts,lists/partial,cache/archives/partial}
    apt-get -o "Dir::Etc::sourcelist=$state/sources.list" -o "Dir::Etc::sourceparts=$state/parts" \
        -o "Dir::State::lists=$state/lists" -o "Dir::Cache=$state/cache" -o "APT::Sandbox::User=$(id -un)" \
        -o Acquire::Retries=3 "$@"
}

# The machine's own mirror of Debian 12.
debian_mirror() {
    # shellcheck disable=SC2016 # APT's field syntax
    apt-get indextargets --format '$(REPO_URI)' 'Origin: Debian' 'Codename: bookworm' 'Identifier: Packages' |
        sort -u | sed -n 1p
}

# write_source_list FOLDER TYPE [SUITE]: the machine's own mirror, for Debian 12 or another suite that it serves.
write_source_list() {
    local mirror
    mirror=$(debian_mirror)
    if [[ -z $mirror ]]; then
        as_root apt-get update
        mirror=$(debian_mirror)
    fi
    [[ -n $mirror ]] || die "APT has no source for Debian 12 (bookworm)"
    mkdir -p "$1"
    echo "$2 [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror ${3:-bookworm} main" >"$1/sources.list"
}

fetch_sources() {
    rm -rf "$SOURCES"
    write_source_list "$SOURCES/apt" deb-src
    cd "$SOURCES"
    private_apt "$SOURCES/apt" update
    private_apt "$SOURCES/apt" source mingw-w64/bookworm libpng1.6/bookworm zlib/bookworm
    private_apt "$SOURCES/apt" source --download-only llvm-toolchain-19/bookworm
    mv mingw-w64-*/ mingw-w64
    mv libpng1.6-*/ libpng
    mv zlib-*/ zlib

    local folder wanted=()
    for folder in cmake runtimes libcxx libcxxabi libunwind compiler-rt llvm/cmake llvm/utils/llvm-lit third-party; do
        wanted+=("*/$folder")
    done
    mkdir llvm
    tar -xf llvm-toolchain-19_*.orig.tar.* -C llvm --strip-components=1 --wildcards --no-wildcards-match-slash \
        "${wanted[@]}"
    rm -rf apt ./*.tar.* ./*.dsc
}

# The functions below read TARGET, SYSROOT and WORK, which build_sysroot sets.

build_c_runtime() {
    local libraries=(--enable-lib64)
    [[ $TARGET == aarch64-* ]] && libraries=(--disable-lib64 --enable-libarm64)
    local common=("--prefix=$SYSROOT" "--host=$TARGET" --with-default-msvcrt=ucrt)

    mkdir "$WORK/headers" "$WORK/crt"
    cd "$WORK/headers"
    "$SOURCES/mingw-w64/mingw-w64-headers/configure" "${common[@]}" --enable-idl
    make install
    cd "$WORK/crt"
    "$SOURCES/mingw-w64/mingw-w64-crt/configure" "${common[@]}" --disable-lib32 "${libraries[@]}" \
        --disable-dependency-tracking CC="clang --target=$TARGET --sysroot=$SYSROOT -isystem $SYSROOT/include" \
        AR=llvm-ar RANLIB=llvm-ranlib DLLTOOL=llvm-dlltool
    make -j "$KELV_JOBS"
    make install
    # This release has no ARM64 import library for it. Its exports are the same on both processors.
    [[ -e $SYSROOT/lib/libwintrust.a ]] ||
        llvm-dlltool -m arm64 -d "$SOURCES/mingw-w64/mingw-w64-crt/lib64/wintrust.def" -l "$SYSROOT/lib/libwintrust.a"
}

# cross_cmake SOURCE BUILD OPTION...
cross_cmake() {
    local language options=()
    for language in C CXX ASM; do
        options+=("-DCMAKE_${language}_COMPILER_TARGET=$TARGET")
    done
    cmake -G Ninja -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DCMAKE_SYSTEM_NAME=Windows \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_ASM_COMPILER=clang "${options[@]}" \
        "-DCMAKE_SYSROOT=$SYSROOT" "-DCMAKE_INSTALL_PREFIX=$SYSROOT" -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY \
        "${@:3}"
    ninja -C "$2" -j "$KELV_JOBS"
}

build_cxx_runtime() {
    cross_cmake "$SOURCES/llvm/compiler-rt/lib/builtins" "$WORK/builtins" -DCOMPILER_RT_DEFAULT_TARGET_ONLY=ON
    mkdir -p "$SYSROOT/clang/lib/windows"
    ln -s "$(clang -print-resource-dir)/include" "$SYSROOT/clang/include"
    cp "$WORK"/builtins/lib/windows/*.a "$SYSROOT/clang/lib/windows"

    local library options=()
    for library in LIBUNWIND LIBCXXABI LIBCXX; do
        options+=("-D${library}_ENABLE_SHARED=OFF" "-D${library}_USE_COMPILER_RT=ON" "-D${library}_INCLUDE_TESTS=OFF")
    done
    cross_cmake "$SOURCES/llvm/runtimes" "$WORK/runtimes" "-DLLVM_ENABLE_RUNTIMES=libunwind;libcxxabi;libcxx" \
        "${options[@]}" -DLIBCXX_ENABLE_STATIC_ABI_LIBRARY=ON -DLIBCXXABI_USE_LLVM_UNWINDER=ON \
        -DLIBCXXABI_HAS_CXA_THREAD_ATEXIT_IMPL=OFF -DLIBCXX_INCLUDE_BENCHMARKS=OFF -DLLVM_INCLUDE_TESTS=OFF
    ninja -C "$WORK/runtimes" install
}

# static_library NAME FLAGS SOURCE...
static_library() {
    local name=$1 flags
    read -ra flags <<<"$2"
    mkdir "$WORK/$name"
    (
        cd "$WORK/$name"
        printf '%s\0' "${@:3}" | xargs -0 -n 1 -P "$KELV_JOBS" \
            clang "--target=$TARGET" "--sysroot=$SYSROOT" -O2 -ffunction-sections -w -c "${flags[@]}"
        llvm-ar rcs "$SYSROOT/lib/lib$name.a" ./*.o
    )
}

# Their own CMake projects do not cross-build, and all three are plain lists of files.
build_libraries() {
    local zlib=$SOURCES/zlib png=$SOURCES/libpng gtest=/usr/src/googletest
    cp "$zlib"/{zlib,zconf}.h "$png"/{png,pngconf}.h "$SYSROOT/include"
    cp "$png/scripts/pnglibconf.h.prebuilt" "$SYSROOT/include/pnglibconf.h"
    static_library z '' "$zlib"/{adler32,compress,crc32,deflate,inffast,inflate,inftrees,trees,uncompr,zutil}.c
    static_library png -DPNG_ARM_NEON_OPT=0 \
        "$png"/png{,error,get,mem,pread,read,rio,rtran,rutil,set,trans,wio,write,wtran,wutil}.c

    cp -r "$gtest/googletest/include/gtest" "$gtest/googlemock/include/gmock" "$SYSROOT/include"
    static_library gtest "-std=c++20 -stdlib=libc++ -fno-rtti -I$gtest/googletest -I$gtest/googlemock" \
        "$gtest/googletest/src/gtest-all.cc" "$gtest/googlemock/src/gmock-all.cc"
}

# build_sysroot PROCESSOR
build_sysroot() {
    TARGET=$1-w64-mingw32
    SYSROOT=$KELV_TOOLCHAIN/$1
    WORK=$KELV_TOOLCHAIN/work-$1
    if [[ ! -e $SOURCES/complete ]]; then
        step "Downloading the run-time libraries' sources" "$KELV_TOOLCHAIN/sources.log" fetch_sources
        touch "$SOURCES/complete"
    fi
    rm -rf "$SYSROOT" "$WORK"
    mkdir -p "$SYSROOT" "$WORK"
    step "Building the C run time for $1 (once, about two minutes)" "$WORK/c.log" build_c_runtime
    step "Building the C++ run time for $1 (once, about a minute)" "$WORK/cxx.log" build_cxx_runtime
    step "Building zlib, libpng and GoogleTest for $1" "$WORK/libraries.log" build_libraries
    rm -rf "$WORK"
    touch "$SYSROOT/complete"
}
