#include "dsp/pitch/PitchShifter.h"

#include <cstddef>
#include <vector>

void PitchShifter::prime(unsigned maxBlock)
{
    // A quarter of a second in blocks, then a burst of several blocks at once: the pipeline's
    // FIFOs reach more than the steady state of blocks of maxBlock ever asks of them.
    constexpr unsigned kBlocks = 16;
    std::vector<float> silence(static_cast<std::size_t>(maxBlock) * kBlocks, 0.0f);
    for (unsigned i = 0; i < kBlocks; ++i)
    {
        putSamples(silence.data(), maxBlock);
        receiveSamples(silence.data(), maxBlock);
    }
    putSamples(silence.data(), maxBlock * kBlocks);
    for (unsigned i = 0; i < 2 && receiveSamples(silence.data(), maxBlock * kBlocks) > 0; ++i)
    {
    }
    clear();
}
