#!/usr/bin/env bash
# Audio end to end: a JACK server with its dummy driver (48000 Hz, 128 frames, no real-time), the
# application started with a device setup that selects JACK, and a test client that plays a
# 1 kHz sine into it and records its outputs. Prints the level and the latency in blocks; fails
# when the outputs are silent or not finite, or when the JACK setup is not stored on quitting.
# Usage: app-jack.sh <vexa-fx> <jack loop client>   (run under xvfb-run)
set -euo pipefail
app="$1"
client="$2"
root="$(mktemp -d "${TMPDIR:-/tmp}/vexa-app-jack.XXXXXX")"
mkdir -p "$root"/{home,config,docs,tmp}
export HOME="$root/home" XDG_CONFIG_HOME="$root/config" VEXA_DOCUMENTS_DIR="$root/docs" VEXA_TEMP_DIR="$root/tmp"
export JACK_DEFAULT_SERVER="vexa-test-$$" JACK_NO_AUDIO_RESERVATION=1
settings="$root/config/VEXA FX.settings"
pids=()
cleanup()
{
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$root"
}
trap cleanup EXIT
fail() { echo "app-jack: $*" >&2; cat "$root"/*.log >&2 || true; exit 1; }

jackd --no-realtime -d dummy -r 48000 -p 128 >"$root/jackd.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do jack_lsp >/dev/null 2>&1 && break; sleep 0.2; done
jack_lsp >/dev/null 2>&1 || fail "the JACK server did not start"

cat >"$settings" <<XML
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"
                 audioDeviceRate="48000.0" audioDeviceBufferSize="128"/>
  </VALUE>
</PROPERTIES>
XML

VEXA_PAGE_LOADED_FILE="$root/loaded" "$app" >"$root/app.log" 2>&1 &
app_pid=$!
pids+=($app_pid)
for _ in $(seq 300); do jack_lsp 2>/dev/null | grep -q ':out_2$' && break; sleep 0.2; done
name="$(jack_lsp 2>/dev/null | sed -n 's/:out_2$//p' | head -1)"
[ -n "$name" ] || fail "the application's JACK ports did not appear"

result="$("$client" "$name" both 4)" || fail "the test client failed"
echo "app-jack: $result (48000 Hz, 128-frame blocks)"
read -r _ left right _ latency <<<"$result"
awk -v l="$left" -v r="$right" 'BEGIN { exit !(l > -60 && r > -60 && l < 20 && r < 20) }' ||
    fail "outputs silent or out of range: $left dB, $right dB"
[ "$latency" -ge 0 ] || fail "the sine never came back"
echo "app-jack: latency $latency frames, $(awk -v f="$latency" 'BEGIN { printf "%.2f", f / 128 }') blocks"

kill -INT "$app_pid"
wait "$app_pid" || fail "the application quit with $?"
grep -q 'deviceType="JACK"' "$settings" || fail "the JACK setup was not stored"
echo "app-jack: ok"
