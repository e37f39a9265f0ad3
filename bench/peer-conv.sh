#!/usr/bin/env bash
# Interleaves the convolution peer (zitabench of ../shared/peer-bench) with our IR loader and
# convolution engine on one core, round after round, and prints each figure per round:
#   bash bench/peer-conv.sh [rounds=5] [core=3]
# Compare medians: IR loader at 2048 taps against the peer at blocks 64, 128, 512; the engine at
# 32768 taps against the peer at blocks 128 and 512.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
rounds="${1:-5}"
core="${2:-3}"
zita="${PEER_BUILD:-${TMPDIR:-/tmp}/peer-bench}/zitabench"
bench="$here/build/release/bench/vexa_bench"
[ -x "$zita" ] || { echo "run ../shared/peer-bench/install.sh first" >&2; exit 1; }
pin() { taskset -c "$core" "$@"; }
for r in $(seq "$rounds"); do
    for cfg in "2048 64" "2048 128" "2048 512" "32768 128" "32768 512"; do
        set -- $cfg
        printf 'round %s peer %s/%s %s\n' "$r" "$1" "$2" \
            "$(pin "$zita" "$1" "$2" 2 3 | grep -o 'RTFproc_med=[^ ]*')"
    done
    pin "$bench" --benchmark_filter='BM_IRLoader/2048/|BM_Convolution/32768/(128|512)' 2>/dev/null |
        awk -v r="$r" '/^BM_/ { for (i = 1; i <= NF; ++i) if ($i ~ /^(rtf|mean_us|p99_us|max_us)=/) c = c " " $i;
                                print "round " r " ours " $1 c; c = "" }'
done
