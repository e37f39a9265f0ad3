#!/usr/bin/env bash
# Installs, builds and starts the program. The standalone application does not exist yet:
# until it does, this renders a plucked-string test signal through a routing effect.
source "$(dirname "$0")/common.sh"
cd "$VEXA_ROOT"
bash tools/install.sh
vexa_build release
echo "The application is not built yet; rendering a test signal through KELTO.Mixer instead."
mkdir -p build/out
build/release/tools/render/vexa_render --fx KELTO.Mixer --param 2=1 --signal pluck --seconds 2 \
    --rate 48000 --block 128 --out build/out/pluck-mixer.wav
