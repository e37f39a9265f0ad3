#!/usr/bin/env bash
# Fails when a unit built for a wider instruction set (*Avx2.cpp) defines a symbol the linker may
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
    shared="$(nm -C --defined-only "$object" | awk '$2 ~ /^[WVu]$/ && $3 !~ /^DW\.ref\./' | grep -v -E '(^|[^A-Za-z0-9_])avx2::' || true)"
    if [[ -n "$shared" ]]; then
        echo "$object defines shared symbols:" >&2
        echo "$shared" >&2
        errors=$((errors + 1))
    fi
done < <(find "$build" -name '*Avx2.cpp.o' -print0)
echo "check-isa-units: $checked units, $errors with shared symbols"
[[ $errors -eq 0 ]]
