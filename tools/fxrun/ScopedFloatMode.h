#pragma once

namespace vexa::fxrun
{
// Sets the calling thread's handling of denormal floats (flush-to-zero and denormals-are-zero
// on x86) and restores the previous mode on destruction. The audio thread flushes denormals;
// the conformance tests run with both off so that denormal output stays visible.
class ScopedFloatMode
{
public:
    explicit ScopedFloatMode(bool flushDenormals) noexcept;
    ~ScopedFloatMode();

    ScopedFloatMode(const ScopedFloatMode&) = delete;
    ScopedFloatMode& operator=(const ScopedFloatMode&) = delete;

    // True when the calling thread flushes denormals now.
    static bool flushing() noexcept;

private:
    unsigned int saved = 0;
};
} // namespace vexa::fxrun
