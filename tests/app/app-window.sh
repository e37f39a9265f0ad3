#!/usr/bin/env bash
# The real application under a virtual display, over temporary home, documents and configuration
# folders: the page loads in its window (its load ping arrives), a screenshot of the window shows
# the page (kept as app-window.png in the output folder), quitting with SIGINT stores the window,
# the devices and the plug-in state, and the next start restores the position.
# Usage: app-window.sh <vexa-fx> <output folder>   (run under xvfb-run)
set -euo pipefail
app="$1"
out="$2"
root="$(mktemp -d "${TMPDIR:-/tmp}/vexa-app-window.XXXXXX")"
trap 'rm -rf "$root"' EXIT
mkdir -p "$root"/{home,config,docs,tmp} "$out"
export HOME="$root/home" XDG_CONFIG_HOME="$root/config" VEXA_DOCUMENTS_DIR="$root/docs" VEXA_TEMP_DIR="$root/tmp"
settings="$root/config/VEXA FX.settings"

fail() { echo "app-window: $*" >&2; exit 1; }

# run <seconds to wait for the page>: starts the application, waits for the page, quits it.
run()
{
    rm -f "$root/loaded"
    VEXA_PAGE_LOADED_FILE="$root/loaded" "$app" >"$root/app.log" 2>&1 &
    local pid=$! start=$SECONDS
    while [ ! -s "$root/loaded" ]; do
        kill -0 "$pid" 2>/dev/null || fail "the application ended before the page loaded"
        [ $((SECONDS - start)) -lt "$1" ] || { kill "$pid"; fail "no load ping in $1 s"; }
        sleep 0.2
    done
    echo "page loaded after $((SECONDS - start)) s: $(head -1 "$root/loaded")"
    sleep 1
    import -window root "$out/app-window.png"
    kill -INT "$pid"
    wait "$pid" || fail "the application quit with $?"
}

value() { sed -n "s/.*name=\"$1\" val=\"\([^\"]*\)\".*/\1/p" "$settings"; }

run 60
colours="$(identify -format %k "$out/app-window.png")"
[ "$colours" -gt 16 ] || fail "the screenshot holds $colours colours: no page"
[ -f "$settings" ] || fail "no properties file"
for key in windowX windowY filterState; do
    [ -n "$(value $key)" ] || fail "\"$key\" not stored"
done
grep -q 'name="audioSetup"' "$settings" || fail "\"audioSetup\" not stored"

# A stored position is restored by the next start.
sed -i 's/name="windowX" val="[^"]*"/name="windowX" val="40"/; s/name="windowY" val="[^"]*"/name="windowY" val="30"/' "$settings"
run 60
[ "$(value windowX)" = 40 ] && [ "$(value windowY)" = 30 ] || fail "position not restored: $(value windowX),$(value windowY)"
echo "app-window: ok"
