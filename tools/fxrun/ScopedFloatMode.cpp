/*
 * Changes the denormal bits of the SSE control register and writes the saved register value back
 * at the end of the scope. Without SSE the helpers do nothing.
 */
#include "fxrun/ScopedFloatMode.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace vexa::fxrun
{
namespace
{
#if defined(__SSE__)
constexpr unsigned int kFlushBits = 0x8040; // MXCSR flush-to-zero (bit 15), denormals-are-zero (bit 6)

unsigned int readMode() noexcept
{
    return _mm_getcsr();
}

void writeMode(unsigned int mode) noexcept
{
    _mm_setcsr(mode);
}
#else
constexpr unsigned int kFlushBits = 0;

unsigned int readMode() noexcept
{
    return 0;
}

void writeMode(unsigned int) noexcept {}
#endif
} // namespace

ScopedFloatMode::ScopedFloatMode(bool flushDenormals) noexcept : saved(readMode())
{
    writeMode(flushDenormals ? (saved | kFlushBits) : (saved & ~kFlushBits));
}

ScopedFloatMode::~ScopedFloatMode()
{
    writeMode(saved);
}

bool ScopedFloatMode::flushing() noexcept
{
    // The first test is needed without SSE: there both sides of the comparison are 0 and would
    // match.
    return kFlushBits != 0 && (readMode() & kFlushBits) == kFlushBits;
}
} // namespace vexa::fxrun
