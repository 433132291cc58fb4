#!/usr/bin/env bash
# screenshot.sh [OUT.png] - photographs the editor with an icon open (default: docs/editor.png).
# Installs what is missing (ImageMagick included), builds, and runs the end-to-end test that opens
# an icon of three images in the editor; while the test holds the editor still, the editor's
# window is photographed on the test's virtual display.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
out="${1:-$root/docs/editor.png}"
case "$out" in /*) ;; *) out="$PWD/$out" ;; esac
export BUILD_DIR="${BUILD_DIR:-$root/build}"
export HOME="${HOME:-/root}"

QUOR_SETUP_SCREENSHOTS=1 bash scripts/setup.sh
bash scripts/build.sh

source scripts/wine-env.sh --functions
# The test runs in slot 1 of the 24-bit display; an environment started here is stopped at the end.
export QUOR_TEST_SLOTS=1
prefix="$(quor_prefix_for 24 "$BUILD_DIR" 1)"
started=1
quor_env_alive "$prefix" && started=0
photo_dir="$(mktemp -d)"
test_pid=""
cleanup() {
    [ -n "$test_pid" ] && kill "$test_pid" 2>/dev/null
    rm -rf "$photo_dir"
    [ "$started" = 1 ] && quor_env_stop "$prefix" >/dev/null 2>&1
    true
}
trap cleanup EXIT

QUOR_E2E_PHOTO_DIR="$photo_dir" bash scripts/wine-test.sh 24 "$BUILD_DIR/bin/test_e2e.exe" \
    --gtest_filter='EditorEndToEnd.ListsTheImagesOfAnOpenedIconAndZooms' >"$photo_dir/test.log" 2>&1 &
test_pid=$!

# The test writes "left top width height" of the editor's window into the file "window".
rect=""
for _ in $(seq 600); do
    if [ -s "$photo_dir/window" ]; then
        read -r x y w h <"$photo_dir/window" || true
        [ -n "${h:-}" ] && rect="$x $y $w $h" && break
    fi
    kill -0 "$test_pid" 2>/dev/null || break
    sleep 0.2
done
if [ -z "$rect" ]; then
    echo "screenshot: the test did not show the editor" >&2
    cat "$photo_dir/test.log" >&2
    exit 1
fi
quor_env_alive "$prefix"
mkdir -p "$(dirname "$out")"
# /usr/bin/convert by its full path: ImageMagick's own, not a stand-in elsewhere on the PATH.
xwd -root -silent -display ":$QUOR_ENV_DISPLAY" |
    /usr/bin/convert xwd:- -crop "${w}x${h}+${x}+${y}" +repage -strip "png:$out"
rm -f "$photo_dir/window"

rc=0
wait "$test_pid" || rc=$?
test_pid=""
if [ "$rc" != 0 ]; then
    echo "screenshot: the test failed" >&2
    cat "$photo_dir/test.log" >&2
    exit 1
fi
echo "screenshot: $out"
