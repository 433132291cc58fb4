#!/usr/bin/env bash
# setup.sh - installs what building and testing need on Debian 12 (run as root, or with sudo).
# Quick when everything is installed already. QUOR_SETUP_SCREENSHOTS=1 or QUOR_SETUP_BENCH=1 adds
# imagemagick.
set -euo pipefail

native_pkgs=(cmake make g++-mingw-w64-i686-posix googletest wine xvfb xauth
             python3 x11-apps procps util-linux bsdutils)
i386_pkgs=(wine32:i386 libgl1:i386 libgl1-mesa-dri:i386 libglx-mesa0:i386)
if [ "${QUOR_SETUP_SCREENSHOTS:-0}" = 1 ] || [ "${QUOR_SETUP_BENCH:-0}" = 1 ]; then
    native_pkgs+=(imagemagick)
fi

installed() {
    [ "$(dpkg-query -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null | cut -c1-2)" = "ii" ]
}

missing=()
for p in "${native_pkgs[@]}" "${i386_pkgs[@]}"; do
    installed "$p" || missing+=("$p")
done
has_i386=0
[[ "$(dpkg --print-foreign-architectures)" =~ (^|$'\n')i386($|$'\n') ]] && has_i386=1

if [ ${#missing[@]} -eq 0 ] && [ $has_i386 = 1 ]; then
    exit 0
fi

sudo=()
if [ "$(id -u)" != 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
        sudo=(sudo)
    else
        echo "setup: missing packages (${missing[*]}); run this script as root" >&2
        exit 1
    fi
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if [ $has_i386 = 0 ]; then
    "${sudo[@]}" dpkg --add-architecture i386
fi
"${sudo[@]}" apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
