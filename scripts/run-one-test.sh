#!/usr/bin/env bash
# run-one-test.sh [--16] PROGRAM [GTEST ARGS...] - runs one test program by hand, e.g.
#   bash scripts/run-one-test.sh build/bin/test_core.exe --gtest_filter='Console*'
# The environment (Xvfb, prefix, persistent wineserver) of the program's build tree is started when it
# is not running and left running for the next call; stop it with
#   bash scripts/run-one-test.sh --stop [BUILD_DIR]
set -uo pipefail
here="$(dirname "${BASH_SOURCE[0]}")"
if [ "${1:-}" = "--stop" ]; then
    BUILD_DIR="$(cd "${2:-$here/../build}" && pwd)"
    export BUILD_DIR
    source "$here/wine-env.sh" --functions
    for p in "$BUILD_DIR"/wineprefix*/; do
        [ -d "$p" ] && quor_env_stop "${p%/}"
    done
    exit 0
fi
depth=24
if [ "${1:-}" = "--16" ]; then depth=16; shift; fi
if [ $# -lt 1 ]; then
    echo "usage: $0 [--16] PROGRAM [GTEST ARGS...] | --stop [BUILD_DIR]" >&2
    exit 2
fi
exec bash "$here/wine-test.sh" "$depth" "$@"
