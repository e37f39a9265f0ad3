#!/usr/bin/env bash
# Renders a short signal through one effect and checks that sox reads the result.
source "$(dirname "$0")/common.sh"
build="${1:-build/release}"
out="$(mktemp -d)/smoke.wav"
"$VEXA_ROOT/$build/tools/render/vexa_render" --fx KELTO.StereoPanner --param 1=1 --signal sine:440 \
    --seconds 0.5 --rate 48000 --block 64 --out "$out"
sox --i "$out" >/dev/null
echo "render: smoke test wrote a readable WAV"
