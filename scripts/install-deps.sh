#!/usr/bin/env bash
# Installs the Debian packages KELU needs to build, test and run its tools (as root or via sudo).
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config
    juce-modules-source
    libasound2-dev libfreetype-dev libfontconfig1-dev libpng-dev libjpeg-dev libflac-dev
    libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev libxcomposite-dev
    libxtst-dev  # synthetic pointer and key input for the hosted editor tests
    libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    lilv-utils liblilv-dev lv2-dev
    clang libclang-rt-14-dev
    clang-format  # the code style check (scripts/check-format.sh)
    xvfb xauth
    openbox x11-utils  # a window manager for the hosted editor tests, and xprop to see it ready
    jalv jackd2        # a GTK host for the LV2's editor, with a JACK server on its dummy backend
    ardour python3  # a real host for the session round trip in tests/hosts, and its checks
    dpkg-dev fakeroot lintian  # the Debian package: its dependencies, building it, checking it
    groff-base  # reading the manual pages in their test
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
