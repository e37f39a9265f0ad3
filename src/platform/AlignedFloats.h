#pragma once

#include <cstddef>

namespace vexa
{
// A zeroed float array aligned for the widest vector unit and for FFTW's plans (64 bytes).
// Sized on the control thread; reading and writing the elements allocates nothing.
class AlignedFloats
{
public:
    static constexpr size_t kAlignFloats = 16; // 64 bytes

    AlignedFloats() = default;
    explicit AlignedFloats(size_t n) { resize(n); }
    ~AlignedFloats();
    AlignedFloats(const AlignedFloats&) = delete;
    AlignedFloats& operator=(const AlignedFloats&) = delete;

    // New zeroed contents of n floats (the old ones are released). Throws std::bad_alloc.
    void resize(size_t n);
    void zero() noexcept;

    float* data() noexcept { return ptr; }
    const float* data() const noexcept { return ptr; }
    size_t size() const noexcept { return count; }
    float& operator[](size_t i) noexcept { return ptr[i]; }
    float operator[](size_t i) const noexcept { return ptr[i]; }

    // n rounded up to a whole number of alignment units, so that consecutive arrays carved out
    // of one allocation stay aligned.
    static constexpr size_t padded(size_t n) noexcept
    {
        return (n + kAlignFloats - 1) / kAlignFloats * kAlignFloats;
    }

private:
    float* ptr = nullptr;
    size_t count = 0;
};
} // namespace vexa
