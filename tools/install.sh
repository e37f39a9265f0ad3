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
    xvfb xauth sox media-types chromium
    imagemagick  # screenshots of the application window in its end-to-end test
)
# The browser tests' driver, kept in the build tree rather than installed globally.
# A release that still runs on Debian 12's Node 18 (1.66 needs Node 20).
PLAYWRIGHT_VERSION=1.61.0
NODE_PREFIX="$(cd "$(dirname "$0")/.." && pwd)/build/node"

# Debian's npm comes with Debian's nodejs; a machine with another node build brings its own npm.
command -v node >/dev/null || PACKAGES+=(nodejs)
command -v npm >/dev/null || PACKAGES+=(npm)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install: all packages present"
else
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    export DEBIAN_FRONTEND=noninteractive
    echo "install: installing ${missing[*]}"
    $SUDO apt-get update -q
    $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

installed="$(node -p "require('$NODE_PREFIX/node_modules/playwright-core/package.json').version" 2>/dev/null || true)"
if [ "$installed" != "$PLAYWRIGHT_VERSION" ]; then
    echo "install: playwright-core $PLAYWRIGHT_VERSION into $NODE_PREFIX"
    mkdir -p "$NODE_PREFIX"
    npm install --prefix "$NODE_PREFIX" --no-save --no-audit --no-fund --loglevel=error \
        "playwright-core@$PLAYWRIGHT_VERSION"
fi
