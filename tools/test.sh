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
bash tools/check-isa-units.sh build/release
bash tools/smoke-render.sh build/release
# Sanitizer builds of the real-time core's tests, of the preset store's, whose operations run
# on two threads, and of the page bridge's (server threads and the message thread); labels are
# the test executables' names. A stage fails on a failed test or on
# any sanitizer report in its output.
sanitized_stage() # <preset> <suites...>
{
    local preset="$1"
    shift
    local start=$SECONDS labels log
    vexa_build "$preset" "$@"
    labels="$(IFS='|'; echo "^($*)\$")"
    log="$(mktemp)"
    ctest --test-dir "build/$preset" --output-on-failure --no-tests=error -j "$VEXA_JOBS" -L "$labels" \
        >"$log" 2>&1 || { cat "$log"; exit 1; }
    if grep -qE '(ERROR|WARNING): (Address|Thread)Sanitizer' "$log"; then
        cat "$log"
        exit 1
    fi
    echo "$preset: $(grep -E 'tests passed' "$log") in $((SECONDS - start)) s"
}
SANITIZED_SUITES=(vexa_platform_tests vexa_dsp_tests vexa_model_tests vexa_engine_tests vexa_state_tests vexa_custom_tests
                  vexa_appmodel_tests vexa_shell_tests vexa_bridge_tests)
# The delays' tests too: their lines are the longest buffers an effect indexes; and the
# modulation tests, whose stress table drives every modulated line with automated rates.
sanitized_stage asan "${SANITIZED_SUITES[@]}" vexa_fx_time_tests vexa_fx_modulation_tests
# Every report is an error: a race stops the test at once instead of only setting the exit code.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" sanitized_stage tsan "${SANITIZED_SUITES[@]}"
ctest --test-dir build/release --output-on-failure --no-tests=error -j "$VEXA_JOBS"
# The fuzz targets (clang): their corpora and crash inputs, then briefly new input.
bash tools/fuzz.sh
