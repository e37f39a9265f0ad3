#!/usr/bin/env bash
# Installs, builds and starts the program. Arguments go to the application ("config" starts it
# in configuration mode).
source "$(dirname "$0")/common.sh"
cd "$VEXA_ROOT"
bash tools/install.sh
vexa_build release vexa-fx
exec build/release/src/app/vexa-fx "$@"
