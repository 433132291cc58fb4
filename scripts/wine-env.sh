# wine-env.sh - Wine environments for running the built programs headless.
#
# Source it:  source scripts/wine-env.sh [24|16]
#   With a depth argument it makes sure a environment of that colour depth is running for the build
#   tree (Xvfb display, Wine prefix, persistent wineserver) and exports DISPLAY, WINEPREFIX,
#   WINEDEBUG and WINEDLLOVERRIDES, so `wine build/bin/test_core.exe` runs as in the test suite.
#   Without an argument it only defines the functions below.
#
# A environment belongs to one prefix. Slot 1 of the 24-bit display is <build>/wineprefix, further
# slots are <build>/wineprefix.2, ...; the 16-bit display uses <build>/wineprefix16(.2, ...).
# Each slot has its own display and wineserver, so programs in different slots share no desktop
# or clipboard. A environment's state (display number, Xvfb pid) is kept in <prefix>/.quor-env.
# BUILD_DIR selects the build tree (default: <repo>/build).
# Stop the environments (scripts/run-one-test.sh --stop) before deleting a build tree.

QUOR_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
: "${BUILD_DIR:=$QUOR_ROOT/build}"

# Prefix folder of a depth and slot in a build tree.
quor_prefix_for() { # depth build_dir [slot]
    local base="$2/wineprefix" slot="${3:-1}"
    [ "$1" = 16 ] && base="$2/wineprefix16"
    if [ "$slot" = 1 ]; then echo "$base"; else echo "$base.$slot"; fi
}

# Environment common to every Wine run.
quor_wine_base_env() {
    if [ "${QUOR_HEAPCHECK:-0}" = 1 ]; then
        export WINEDEBUG="-all,err+heap,warn+heap"
    else
        export WINEDEBUG="${QUOR_WINEDEBUG:--all}"
    fi
    case "${WINEDLLOVERRIDES:-}" in
        *mscoree*) ;;
        "") export WINEDLLOVERRIDES="mscoree,mshtml=" ;;
        *) export WINEDLLOVERRIDES="mscoree,mshtml=;$WINEDLLOVERRIDES" ;;
    esac
}

# True when the environment of a prefix has a live Xvfb; sets QUOR_ENV_DISPLAY and QUOR_ENV_XPID.
quor_env_alive() { # prefix
    local state="$1/.quor-env"
    QUOR_ENV_DISPLAY=""
    QUOR_ENV_XPID=""
    [ -f "$state" ] || return 1
    read -r QUOR_ENV_DISPLAY QUOR_ENV_XPID <"$state" || return 1
    [ -n "$QUOR_ENV_XPID" ] && kill -0 "$QUOR_ENV_XPID" 2>/dev/null || return 1
    local cmdline
    cmdline="$(tr '\0' ' ' <"/proc/$QUOR_ENV_XPID/cmdline" 2>/dev/null)"
    [[ "$cmdline" == *Xvfb* ]]
}

# Makes dst a copy of the initialised prefix src whose wineserver is not running. The system's
# program files are hard links (Wine never writes them); everything else is copied.
quor_prefix_clone() { # src dst
    local src="$1" dst="$2"
    rm -rf "$dst.tmp"
    cp -al "$src" "$dst.tmp" || return 1
    find "$dst.tmp" -type f ! -regex '.*\.\(dll\|exe\|drv\|sys\|ocx\|cpl\|acm\|ax\|tlb\|nls\|ds\|mui\)' \
        -exec sh -c 'for f; do cp -p "$f" "$f.copy" && mv -f "$f.copy" "$f"; done' sh {} + || return 1
    rm -f "$dst.tmp/.quor-env" "$dst.tmp/.quor-env.lock" "$dst.tmp/.quor-slot.lock"
    rm -rf "$dst"
    mv "$dst.tmp" "$dst"
}

# Starts (or reuses) the environment of a prefix. Exports DISPLAY and WINEPREFIX.
# Sets QUOR_ENV_STARTED=1 when this call started the Xvfb.
quor_env_start() { # depth prefix
    local depth="$1" prefix="$2" lockfd rc=0
    QUOR_ENV_STARTED=0
    mkdir -p "$prefix"
    prefix="$(cd "$prefix" && pwd)"
    exec {lockfd}>"$prefix/.quor-env.lock"
    flock "$lockfd"
    quor_wine_base_env
    if ! quor_env_alive "$prefix"; then
        # A wineserver left from an earlier display would keep a desktop bound to a dead X server.
        WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
        WINEPREFIX="$prefix" wineserver -w >/dev/null 2>&1 || true
        local fdfile
        fdfile="$(mktemp)"
        setsid Xvfb -displayfd 3 -screen 0 "1280x1024x$depth" -nolisten tcp -noreset \
            3>"$fdfile" </dev/null >/dev/null 2>&1 {lockfd}>&- &
        local xpid=$! i
        for i in $(seq 200); do
            [ -s "$fdfile" ] && break
            kill -0 "$xpid" 2>/dev/null || break
            sleep 0.05
        done
        QUOR_ENV_DISPLAY="$(tr -dc '0-9' <"$fdfile")"
        rm -f "$fdfile"
        if [ -z "$QUOR_ENV_DISPLAY" ]; then
            echo "wine-env: Xvfb did not start" >&2
            kill "$xpid" 2>/dev/null
            flock -u "$lockfd"; exec {lockfd}>&-
            return 1
        fi
        QUOR_ENV_XPID="$xpid"
        echo "$QUOR_ENV_DISPLAY $QUOR_ENV_XPID" >"$prefix/.quor-env"
        QUOR_ENV_STARTED=1
    fi
    export DISPLAY=":$QUOR_ENV_DISPLAY" WINEPREFIX="$prefix"
    # Persistent server: each program start then costs a fraction of a second.
    if wineserver -p {lockfd}>&- >/dev/null 2>&1 || [ ! -f "$prefix/.quor-initialised" ]; then
        # A new server: start the prefix's background services now, with their output sent away.
        # Started by the first test program instead, they would keep its output pipe open.
        # The first start of a new prefix builds it (30-60 s).
        if wine wineboot -i </dev/null >/dev/null 2>&1 {lockfd}>&-; then
            touch "$prefix/.quor-initialised"
        else
            echo "wine-env: wineboot failed in $prefix" >&2
            rc=1
        fi
    fi
    if [ $rc = 0 ] && [ ! -f "$prefix/.quor-configured-1" ]; then
        # A crashing program gets its backtrace written by the debugger, which then ends it,
        # instead of a crash dialog that waits for a click.
        if wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
                </dev/null >/dev/null 2>&1 {lockfd}>&-; then
            touch "$prefix/.quor-configured-1"
        fi
    fi
    flock -u "$lockfd"
    exec {lockfd}>&-
    return $rc
}

# Stops the environment of a prefix: its wineserver (with every Wine process) and its Xvfb.
quor_env_stop() { # prefix
    local prefix="$1" i
    [ -d "$prefix" ] || return 0
    prefix="$(cd "$prefix" && pwd)"
    WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
    WINEPREFIX="$prefix" wineserver -w >/dev/null 2>&1 || true
    if quor_env_alive "$prefix"; then
        kill "$QUOR_ENV_XPID" 2>/dev/null || true
        for i in $(seq 100); do
            kill -0 "$QUOR_ENV_XPID" 2>/dev/null || break
            sleep 0.05
        done
        kill -9 "$QUOR_ENV_XPID" 2>/dev/null || true
    fi
    rm -f "$prefix/.quor-env"
}

# Prepares the slot prefixes of a build tree (slot 1 of the 24-bit display is built by Wine,
# the others are cloned from it) and starts their environments. Prints the prefixes it started.
quor_envs_start() { # build_dir slots24 slots16
    local build="$1" n24="$2" n16="$3" base slot depth n p started=()
    base="$(quor_prefix_for 24 "$build" 1)"
    quor_env_alive "$base" || started+=("$base")
    quor_env_start 24 "$base" >/dev/null || return 1
    local clones=()
    for depth in 24 16; do
        n=$n24; [ $depth = 16 ] && n=$n16
        for ((slot = 1; slot <= n; slot++)); do
            p="$(quor_prefix_for $depth "$build" $slot)"
            [ "$p" = "$base" ] && continue
            [ -f "$p/.quor-initialised" ] || clones+=("$p")
        done
    done
    if [ ${#clones[@]} -gt 0 ]; then
        # The server writes the registry to the prefix when it ends.
        WINEPREFIX="$base" wineserver -k >/dev/null 2>&1 || true
        WINEPREFIX="$base" wineserver -w >/dev/null 2>&1 || true
        for p in "${clones[@]}"; do
            quor_prefix_clone "$base" "$p" || return 1
        done
        quor_env_start 24 "$base" >/dev/null || return 1
    fi
    local pids=()
    for depth in 24 16; do
        n=$n24; [ $depth = 16 ] && n=$n16
        for ((slot = 1; slot <= n; slot++)); do
            p="$(quor_prefix_for $depth "$build" $slot)"
            [ "$p" = "$base" ] && continue
            quor_env_alive "$p" || started+=("$p")
            quor_env_start $depth "$p" >/dev/null &
            pids+=($!)
        done
    done
    local pid ok=0
    for pid in "${pids[@]}"; do wait "$pid" || ok=1; done
    for p in "${started[@]}"; do echo "$p"; done
    return $ok
}

# Scripts source this file with "--functions" (an explicit argument, so the caller's own
# positional parameters are not taken for a depth).
case "${1:-}" in
    24|16) quor_env_start "$1" "$(quor_prefix_for "$1" "$BUILD_DIR")" ;;
    ""|--functions) ;;
    *) echo "usage: source scripts/wine-env.sh [24|16]" >&2 ;;
esac
