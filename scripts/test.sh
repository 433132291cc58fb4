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

# Test programs on one display run one after another (they share its desktop and clipboard);
# QUOR_TEST_SLOTS displays (each with its own Wine prefix) run side by side, plus one 16-bit
# display when an area asks for it.
# (The listing is read whole: "grep -q" would end the pipe early, and under pipefail ctest's
# SIGPIPE would then read as "no 16-bit test".)
need16=0
tests16="$(ctest --test-dir "$BUILD_DIR" -N -L display16 2>/dev/null)"
if [[ "$tests16" =~ Test\ *# ]]; then
    need16=1
fi
if [ -z "${QUOR_TEST_SLOTS:-}" ]; then
    QUOR_TEST_SLOTS=$(( $(nproc) / 2 ))
    [ "$QUOR_TEST_SLOTS" -gt 3 ] && QUOR_TEST_SLOTS=3
    [ "$QUOR_TEST_SLOTS" -lt 1 ] && QUOR_TEST_SLOTS=1
fi
QUOR_TEST_SLOTS16=$need16
export QUOR_TEST_SLOTS QUOR_TEST_SLOTS16

# Environments this run starts are stopped at the end; ones already running are left as found.
to_stop=()
cleanup() {
    local p
    for p in "${to_stop[@]}"; do
        quor_env_stop "$p" >/dev/null 2>&1
    done
}
trap cleanup EXIT
trap 'exit 130' INT TERM

echo "Starting the Wine environments (the first start builds a Wine prefix, about a minute)..."
started_file="$(mktemp)"
quor_envs_start "$BUILD_DIR" "$QUOR_TEST_SLOTS" "$QUOR_TEST_SLOTS16" >"$started_file"
environments_rc=$?
mapfile -t to_stop <"$started_file"
rm -f "$started_file"
if [ $environments_rc != 0 ]; then
    echo "test: the Wine environments did not start" >&2
    exit 1
fi
jobs=$(( QUOR_TEST_SLOTS + QUOR_TEST_SLOTS16 ))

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
