#!/usr/bin/env bash
# Installs every Debian package the project needs. Idempotent; quick when all is present.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config git clang-format-14
    clang-14 libclang-rt-14-dev
    juce-modules-source
    libjsoncpp-dev libtinyxml2-dev libsoundtouch-dev libfftw3-dev
    libcurl4-openssl-dev libssl-dev libb64-dev libcpp-httplib-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    libasound2-dev libjack-jackd2-dev jackd2 libfreetype-dev libfontconfig1-dev
    libpng-dev libjpeg-dev
    fonts-liberation2  # what fontconfig resolves "Arial" and "Helvetica" to (panel lettering)
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxcomposite-dev libxext-dev
    libgtk-3-dev libwebkit2gtk-4.0-dev libglu1-mesa-dev
    xvfb sox
)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install: all packages present"
    exit 0
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
echo "install: installing ${missing[*]}"
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
