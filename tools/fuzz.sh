#!/usr/bin/env bash
# Builds the fuzz targets (the fuzz preset: clang, libFuzzer, ASan, UBSan), replays every
# target's corpus and crash inputs, then fuzzes every target with new input for
# VEXA_FUZZ_SECONDS (30) seconds, all at once. A crash fails the run; its input is kept under
# build/fuzz/findings/<target>/ and its report printed.
#
# tests/fuzz/known-crashes.txt names crash inputs of faults not mended yet: they are expected to
# fail the replay, and a new input that fails in the same function of src/ counts as one of them.
source "$(dirname "$0")/common.sh"
cd "$VEXA_ROOT"

seconds="${VEXA_FUZZ_SECONDS:-30}"
bin=build/fuzz/tests/fuzz
findings=build/fuzz/findings
logs=build/fuzz/logs
known_list=tests/fuzz/known-crashes.txt
options=(-timeout=10 -rss_limit_mb=2048)
failed=0

vexa_build fuzz vexa_fuzz
mapfile -t targets < <(find "$bin" -maxdepth 1 -type f -name 'vexa_fuzz_*' ! -name vexa_fuzz_seeds -printf '%f\n' |
    sed 's/^vexa_fuzz_//' | sort)
rm -rf "$findings" "$logs" build/fuzz/work
mkdir -p "$findings" "$logs"

known=()
[ -f "$known_list" ] && mapfile -t known < <(sed -e 's/#.*//' -e 's/[[:space:]]*$//' "$known_list" | grep -v '^$')
declare -A known_places=()

is_known() # <target/file>
{
    local k
    for k in "${known[@]}"; do
        [ "$k" == "$1" ] && return 0
    done
    return 1
}

# The first frame of our own code in a sanitizer or libFuzzer report, "function file", else
# (a stack too deep to show it) the text of the exception that ended the program.
place_of() # <log>
{
    local place
    place="$(grep -E "^ *#[0-9]+ .* in .* $VEXA_ROOT/src/" "$1" | head -1 |
        sed -E "s|^ *#[0-9]+ 0x[0-9a-f]+ in (.*) $VEXA_ROOT/(src/[^:]*).*|\1 \2|" || true)"
    [ -n "$place" ] || place="$(grep -m1 -E '^ +what\(\): ' "$1" | sed -E 's/^ +//' || true)"
    echo "$place"
}

replay_corpus() # <target>
{
    local t="$1" log="$logs/$1.corpus.log"
    local files=(tests/fuzz/corpus/"$t"/*)
    [ -e "${files[0]}" ] || { echo "fuzz: $t has no corpus in tests/fuzz/corpus/$t" >&2; return 1; }
    if ! "$bin/vexa_fuzz_$t" "${options[@]}" "${files[@]}" >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "fuzz: $t fails on its corpus (log: $log)" >&2
        return 1
    fi
}

replay_crashes() # <target>
{
    local t="$1" file name log status=0
    for file in tests/fuzz/crashes/"$t"/*; do
        [ -f "$file" ] || continue
        name="$t/${file##*/}"
        log="$logs/$t.${file##*/}.log"
        if "$bin/vexa_fuzz_$t" "${options[@]}" "$file" >"$log" 2>&1; then
            is_known "$name" && echo "fuzz: $name passes now: take it off $known_list"
        elif is_known "$name"; then
            known_places["$t: $(place_of "$log")"]=1
            echo "fuzz: $name still fails (known, not mended yet)"
        else
            tail -n 60 "$log"
            echo "fuzz: $name fails again (log: $log)" >&2
            status=1
        fi
    done
    return $status
}

# Runs in the background: new input for `seconds`, the corpus and the committed seeds as start.
fuzz_target() # <target>
{
    local t="$1"
    mkdir -p "build/fuzz/work/$t" "$findings/$t"
    "$bin/vexa_fuzz_$t" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$findings/$t/" "build/fuzz/work/$t" "tests/fuzz/corpus/$t" >"$logs/$t.log" 2>&1
}

report_finding() # <target>
{
    local t="$1" log="$logs/$1.log" input place
    input="$(find "$findings/$t" -type f -print -quit)"
    place="$(place_of "$log")"
    if [ -n "$place" ] && [ -n "${known_places["$t: $place"]:-}" ]; then
        echo "fuzz: $t found a known, unmended fault again ($place): $input"
        return 0
    fi
    tail -n 80 "$log"
    echo "fuzz: $t crashed on new input; the input is saved as $input" >&2
    echo "fuzz: keep it as tests/fuzz/crashes/$t/<name> with the mend (log: $log)" >&2
    return 1
}

for t in "${targets[@]}"; do
    replay_corpus "$t" || failed=1
    replay_crashes "$t" || failed=1
done
echo "fuzz: replayed the corpora and crash inputs of ${#targets[@]} targets"

if [ "$seconds" -gt 0 ]; then
    declare -A pids=()
    for t in "${targets[@]}"; do
        fuzz_target "$t" &
        pids[$t]=$!
    done
    for t in "${targets[@]}"; do
        if wait "${pids[$t]}"; then
            echo "fuzz: $t $(grep -E '^#[0-9]+[[:space:]]+DONE' "$logs/$t.log" | tail -1 |
                sed -E 's/^#([0-9]+)[[:space:]]+DONE[[:space:]]+(cov: [0-9]+).*/\1 runs, \2/')"
        else
            report_finding "$t" || failed=1
        fi
    done
fi
exit $failed
