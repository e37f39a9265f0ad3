#!/usr/bin/env bash
# Builds everything (release with debug info) into build/release.
source "$(dirname "$0")/common.sh"
vexa_build release
