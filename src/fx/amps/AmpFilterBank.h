#pragma once

#include "fx/amps/AmpFilter.h"

#include <array>
#include <span>

// A fixed series of up to kMax filters run in their order (post filters, output banks, voicing
// paths). configure() on the message thread keeps each filter's memory; process() on the audio
// thread.
class AmpFilterBank
{
public:
    static constexpr size_t kMax = 8;

    // The first kMax specs; the rest of the bank runs nothing.
    void configure(std::span<const AmpFilterSpec> specs) noexcept;
    void process(float* x, unsigned n) noexcept;
    // The filters from `from` on only.
    void processFrom(size_t from, float* x, unsigned n) noexcept;

    const AmpFilter& filter(size_t i) const noexcept { return filters[i]; }
    size_t size() const noexcept { return count; }

private:
    std::array<AmpFilter, kMax> filters;
    size_t count = 0;
};
