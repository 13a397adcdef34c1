# Shared by every script: where things are, and how progress and failure are told.
# shellcheck shell=bash

set -euo pipefail

KELV_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
KELV_CACHE=${KELV_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kelv}
# Raise the number when the recipe in sysroot.sh changes. cmake/toolchain.cmake is given this path.
KELV_TOOLCHAIN=$KELV_CACHE/toolchain-1
KELV_JOBS=${KELV_JOBS:-$(nproc)}
export KELV_ROOT KELV_CACHE KELV_TOOLCHAIN
export PATH=/usr/lib/llvm-19/bin:$PATH

say() { printf '==> %s\n' "$*"; }

die() {
    printf 'error: %s\n' "$*" >&2
    exit 1
}

# step DESCRIPTION LOG COMMAND...: runs a long command quietly, and shows the end of its log if it fails.
step() {
    local description=$1 log=$2 status
    shift 2
    say "$description"
    # Not "command || ...", which would switch errexit off inside a function.
    set +e
    (
        set -e
        "$@"
    ) >"$log" 2>&1 </dev/null
    status=$?
    set -e
    if ((status != 0)); then
        tail -n 30 "$log" >&2
        die "this step failed: $description (the whole log is $log)"
    fi
}

check_processor() {
    [[ $1 == x86_64 || $1 == aarch64 ]] || die "unknown processor '$1': use x86_64 or aarch64"
}
