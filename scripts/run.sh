#!/usr/bin/env bash
# run.sh - installs, builds and starts the icon editor under Wine on $DISPLAY.
# Without a display an Xvfb is started (and stopped when the editor ends).
# The Wine prefix is kept in the build tree (build/ or $BUILD_DIR), never the user's own.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
export BUILD_DIR="${BUILD_DIR:-$root/build}"
export HOME="${HOME:-/root}"

bash scripts/setup.sh || exit 1
bash scripts/build.sh || exit 1

source scripts/wine-env.sh --functions
quor_wine_base_env
exe="$BUILD_DIR/bin/Zembrax_Icon_Editor.exe"

if [ -z "${DISPLAY:-}" ]; then
    prefix="$(quor_prefix_for 24 "$BUILD_DIR")"
    started=1
    quor_env_alive "$prefix" && started=0
    quor_env_start 24 "$prefix" || exit 1
    echo "No DISPLAY set: the editor runs on the virtual display $DISPLAY (Xvfb)."
    echo "Photograph it with: xwd -root -display $DISPLAY | convert xwd:- shot.png"
    wine "$exe" "$@"
    rc=$?
    [ $started = 1 ] && quor_env_stop "$prefix"
    exit $rc
fi

# On the user's display: a prefix of its own, so its desktop is not the virtual one of the tests.
export WINEPREFIX="$BUILD_DIR/wineprefix-run"
mkdir -p "$WINEPREFIX"
if [ ! -f "$WINEPREFIX/.quor-initialised" ]; then
    echo "Preparing the Wine prefix $WINEPREFIX (first start, about a minute)..."
    wine wineboot -i </dev/null >/dev/null 2>&1 && touch "$WINEPREFIX/.quor-initialised"
fi
exec wine "$exe" "$@"
