# Shared settings of the build scripts (sourced).
set -euo pipefail
VEXA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
VEXA_JOBS="${VEXA_JOBS:-$(nproc)}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# The cache size is ccache's own setting (its default, 5 GB, or the machine's ccache.conf):
# an exported size here would override a larger configured one and evict shared objects.

# VEXA_WERROR=ON|OFF in the environment sets the build's warnings-as-errors option; unset, the
# build folder keeps the setting it has.
vexa_build() # <preset> [targets...]
{
    local preset="$1"
    shift
    cmake --preset "$preset" -S "$VEXA_ROOT" ${VEXA_WERROR:+-DVEXA_WERROR="$VEXA_WERROR"} >/dev/null
    if [ $# -gt 0 ]; then
        cmake --build "$VEXA_ROOT/build/$preset" --parallel "$VEXA_JOBS" --target "$@"
    else
        cmake --build "$VEXA_ROOT/build/$preset" --parallel "$VEXA_JOBS"
    fi
}
