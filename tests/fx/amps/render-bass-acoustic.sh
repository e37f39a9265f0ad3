#!/usr/bin/env bash
# End to end: the render tool runs "AcousticPro" and "SVT" over a real 48 kHz WAV file in a
# temporary folder; sox must read each result as a 48 kHz float WAV.
set -euo pipefail
render="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
sox -n -r 48000 -c 1 -b 16 "$dir/in.wav" synth 1 pluck A2 fade 0 1 0.2
for fx in AcousticPro SVT; do
    "$render" --fx "$fx" --in "$dir/in.wav" --rate 48000 --block 128 --out "$dir/$fx.wav"
    info="$(sox --i "$dir/$fx.wav")"
    grep -q "Sample Rate *: 48000" <<<"$info" || { echo "$fx: not 48000 Hz: $info" >&2; exit 1; }
    grep -q "Floating Point" <<<"$info" || { echo "$fx: not float: $info" >&2; exit 1; }
    echo "$fx: $(sox "$dir/$fx.wav" -n stat 2>&1 | grep 'Maximum amplitude')"
done
