#!/usr/bin/env bash
# wine-test.sh DEPTH PROGRAM [ARGS...] - runs one test program under Wine, as ctest does.
# DEPTH 24 or 16 picks the display. The program runs in a free slot of its build tree (see
# wine-env.sh; QUOR_TEST_SLOTS / QUOR_TEST_SLOTS16 slots, default 1), whose environment is started when
# it is not running; one program at a time per slot. Standard input is empty.
# QUOR_HEAPCHECK=1: Wine checks heap blocks and any "err:heap" line fails the run.
set -uo pipefail
depth="$1"; shift
program="$1"; shift
case "$program" in /*) ;; *) program="$PWD/$program" ;; esac
BUILD_DIR="$(cd "$(dirname "$program")/.." && pwd)"
export BUILD_DIR
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh" --functions

slots="${QUOR_TEST_SLOTS:-1}"
[ "$depth" = 16 ] && slots="${QUOR_TEST_SLOTS16:-1}"
[[ "$slots" =~ ^[1-9][0-9]*$ ]] || slots=1

# Take the first free slot; wait when all are busy.
prefix=""
waited=0
while [ -z "$prefix" ]; do
    for ((slot = 1; slot <= slots; slot++)); do
        p="$(quor_prefix_for "$depth" "$BUILD_DIR" "$slot")"
        mkdir -p "$p"
        exec {slotfd}>"$p/.quor-slot.lock"
        if [ "$slots" = 1 ] && flock "$slotfd" || flock -n "$slotfd"; then
            prefix="$p"
            break
        fi
        exec {slotfd}>&-
    done
    if [ -z "$prefix" ]; then
        sleep 0.2
        waited=$((waited + 1))
        [ "$waited" = 300 ] && echo "wine-test: still waiting for a free slot of the $depth-bit display" >&2
    fi
done

# The environment's long-lived processes must not inherit the slot lock.
( exec {slotfd}>&-; quor_env_start "$depth" "$prefix" ) || exit 1
quor_env_alive "$prefix" || { echo "wine-test: no environment in $prefix" >&2; exit 1; }
quor_wine_base_env
export DISPLAY=":$QUOR_ENV_DISPLAY" WINEPREFIX="$(cd "$prefix" && pwd)"
echo "wine-test: $(basename "$program") on display $DISPLAY ($depth-bit), prefix $WINEPREFIX" >&2

if [ "${QUOR_HEAPCHECK:-0}" = 1 ]; then
    log="$(mktemp)"
    wine "$program" "$@" </dev/null {slotfd}>&- 2>&1 | tee "$log"
    rc=${PIPESTATUS[0]}
    if grep -q "err:heap" "$log"; then
        echo "heap check: $(grep -c "err:heap" "$log") err:heap line(s) in the output of $(basename "$program")"
        [ "$rc" = 0 ] && rc=1
    fi
    rm -f "$log"
    exit "$rc"
fi
# When ctest ends the run (time limit), the program goes with it.
wine "$program" "$@" </dev/null {slotfd}>&- &
child=$!
trap 'kill -TERM $child 2>/dev/null; wineserver -k >/dev/null 2>&1; exit 143' TERM INT HUP
wait $child
exit $?
