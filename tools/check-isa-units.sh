#!/usr/bin/env bash
# Fails when a unit built for a wider instruction set (*Avx2.cpp, *Avx512.cpp) defines a symbol the linker may
# share with other units (an inline function or template copy, a guard variable): the copy kept
# could be the wide one, run by baseline callers on a processor without those instructions.
# Names in a namespace avx2 are the wide units' own (no baseline unit defines them), and so is
# any instantiation that names one of them.
# Usage: check-isa-units.sh <build dir>
set -euo pipefail
build="${1:?build dir}"
errors=0
checked=0
while IFS= read -r -d '' object; do
    checked=$((checked + 1))
    # Constants (an inline constexpr table) hold no instructions: whichever copy is kept, it is
    # the same data.
    # Read whole (no grep -q): an early exit would kill readelf, and pipefail would then drop a
    # constant at random.
    constants="$(readelf -SW "$object" | sed -n -E 's/^ *\[ *([0-9]+)\] \.rodata.*/\1/p')"
    readonly_objects="$(readelf -sW "$object" | awk -v keep="$constants" \
        'BEGIN { n = split(keep, k, "\n"); for (i = 1; i <= n; ++i) ro[k[i]] = 1 } $4 == "OBJECT" && ($7 in ro) {print $8}')"
    shared="$(nm --defined-only "$object" | awk '$2 ~ /^[WVu]$/ && $3 !~ /^DW\.ref\./ {print $3}' |
        grep -v -x -F -f <(echo "$readonly_objects") | c++filt | grep -v -E '(^|[^A-Za-z0-9_])avx2::' || true)"
    if [[ -n "$shared" ]]; then
        echo "$object defines shared symbols:" >&2
        echo "$shared" >&2
        errors=$((errors + 1))
    fi
done < <(find "$build" \( -name '*Avx2.cpp.o' -o -name '*Avx512.cpp.o' \) -print0)
echo "check-isa-units: $checked units, $errors with shared symbols"
[[ $errors -eq 0 ]]
