#!/usr/bin/env bash
# Installs what the build needs, checks formatting and layering, builds with warnings as errors,
# runs every test and the fuzz targets.
source "$(dirname "$0")/common.sh"
cd "$VEXA_ROOT"
bash tools/install.sh
bash tools/check-format.sh
bash tools/check-layers.sh
export VEXA_WERROR=ON
vexa_build release
bash tools/smoke-render.sh build/release
# Sanitizer build of the real-time core's tests (labels are the test executables' names).
SANITIZED_SUITES=(vexa_platform_tests vexa_dsp_tests vexa_engine_tests)
vexa_build asan "${SANITIZED_SUITES[@]}"
labels="$(IFS='|'; echo "^(${SANITIZED_SUITES[*]})\$")"
asan_log="$(mktemp)"
ctest --test-dir build/asan --output-on-failure --no-tests=error -j "$VEXA_JOBS" -L "$labels" \
    >"$asan_log" 2>&1 || { cat "$asan_log"; exit 1; }
echo "sanitizers: $(grep -E 'tests passed' "$asan_log")"
ctest --test-dir build/release --output-on-failure --no-tests=error -j "$VEXA_JOBS"
# The fuzz targets (clang): their corpora and crash inputs, then briefly new input.
bash tools/fuzz.sh
