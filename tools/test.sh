#!/usr/bin/env bash
# Installs what the build needs, builds, checks formatting and runs every test.
source "$(dirname "$0")/common.sh"
cd "$VEXA_ROOT"
bash tools/install.sh
bash tools/check-format.sh
vexa_build release
bash tools/smoke-render.sh build/release
# Sanitizer build of the real-time core's tests.
vexa_build asan vexa_dsp_tests vexa_platform_tests
ctest --test-dir build/asan --output-on-failure --no-tests=error -j "$VEXA_JOBS" \
    -R '^(vexa_dsp_tests|vexa_platform_tests)' >/tmp/vexa-asan-ctest.log 2>&1 \
    || { cat /tmp/vexa-asan-ctest.log; exit 1; }
tail -n 3 /tmp/vexa-asan-ctest.log
ctest --test-dir build/release --output-on-failure --no-tests=error -j "$VEXA_JOBS"
