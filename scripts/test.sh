#!/usr/bin/env bash
# test.sh - installs, builds and runs every test program headless under Wine.
# Build tree: build/ or $BUILD_DIR. QUOR_HEAPCHECK=1 runs the suite with Wine's heap checking and
# fails a test program whose output has an "err:heap" line. Extra arguments go to ctest
# (e.g. -R test_core).
# The last line printed is ctest's summary line; the exit code is ctest's.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
export BUILD_DIR="${BUILD_DIR:-$root/build}"
export HOME="${HOME:-/root}"

bash scripts/setup.sh || exit 1
bash scripts/build.sh || exit 1

source scripts/wine-env.sh --functions

# Sessions this run starts are stopped at the end; ones already running are left as found.
prefix24="$(quor_prefix_for 24 "$BUILD_DIR")"
prefix16="$(quor_prefix_for 16 "$BUILD_DIR")"
to_stop=()
cleanup() {
    local p
    for p in "${to_stop[@]}"; do
        quor_session_stop "$p" >/dev/null 2>&1
    done
}
trap cleanup EXIT
trap 'exit 130' INT TERM

need16=0
if ctest --test-dir "$BUILD_DIR" -N -L display16 2>/dev/null | grep -q "Test *#"; then
    need16=1
fi

quor_session_alive "$prefix24" || to_stop+=("$prefix24")
[ $need16 = 1 ] && { quor_session_alive "$prefix16" || to_stop+=("$prefix16"); }
echo "Starting the Wine sessions (the first start builds a Wine prefix, about a minute)..."
quor_session_start 24 "$prefix24" &
pid24=$!
if [ $need16 = 1 ]; then
    quor_session_start 16 "$prefix16" &
    pid16=$!
    wait $pid16 || { echo "test: the 16-bit Wine session did not start" >&2; exit 1; }
fi
wait $pid24 || { echo "test: the Wine session did not start" >&2; exit 1; }

# Test programs on one display run one after another (they share its clipboard and desktop);
# the two displays run side by side.
jobs=1
[ $need16 = 1 ] && jobs=2

# ctest prints its summary line before the total time and the list of failures; hold it back and
# print it last.
summary=""
cd "$BUILD_DIR" && ctest --output-on-failure -j "$jobs" "$@" </dev/null 2>&1 |
{
    while IFS= read -r line; do
        if [[ "$line" =~ ^[0-9]+%\ tests\ passed,\ [0-9]+\ tests?\ failed\ out\ of\ [0-9]+ ]]; then
            summary="$line"
        else
            printf '%s\n' "$line"
        fi
    done
    [ -n "$summary" ] && printf '%s\n' "$summary"
    true
}
rc=${PIPESTATUS[0]}
trap - EXIT
cleanup
exit "$rc"
