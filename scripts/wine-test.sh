#!/usr/bin/env bash
# wine-test.sh DEPTH PROGRAM [ARGS...] - runs one test program under Wine, as ctest does.
# DEPTH 24 or 16 picks the session (display and prefix) of the program's build tree, starting it
# when it is not running. Standard input is empty, so nothing can wait for a key.
# QUOR_HEAPCHECK=1: Wine checks heap blocks and any "err:heap" line fails the run.
set -uo pipefail
depth="$1"; shift
program="$1"; shift
case "$program" in /*) ;; *) program="$PWD/$program" ;; esac
BUILD_DIR="$(cd "$(dirname "$program")/.." && pwd)"
export BUILD_DIR
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh" --functions
quor_session_start "$depth" "$(quor_prefix_for "$depth" "$BUILD_DIR")" || exit 1

if [ "${QUOR_HEAPCHECK:-0}" = 1 ]; then
    log="$(mktemp)"
    wine "$program" "$@" </dev/null 2>&1 | tee "$log"
    rc=${PIPESTATUS[0]}
    if grep -q "err:heap" "$log"; then
        echo "heap check: $(grep -c "err:heap" "$log") err:heap line(s) in the output of $(basename "$program")"
        [ "$rc" = 0 ] && rc=1
    fi
    rm -f "$log"
    exit "$rc"
fi
exec wine "$program" "$@" </dev/null
