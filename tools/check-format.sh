#!/usr/bin/env bash
# Fails when a C++ file differs from what clang-format 14 makes of it.
source "$(dirname "$0")/common.sh"
cd "$VEXA_ROOT"
mapfile -t files < <(git ls-files -- '*.h' '*.cpp' '*.inc')
[ ${#files[@]} -eq 0 ] && exit 0
clang-format-14 --dry-run --Werror "${files[@]}"
echo "format: ${#files[@]} files clean"
