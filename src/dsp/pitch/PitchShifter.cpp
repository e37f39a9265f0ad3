#include "dsp/pitch/PitchShifter.h"

#include <algorithm>
#include <cstddef>
#include <vector>

void PitchShifter::prime(unsigned maxBlock)
{
    // Blocks enough to pass the longest stretch window there is (three octaves down at 96 kHz
    // holds some 13,000 samples before it starts), then a burst of several blocks at once: the
    // pipeline's FIFOs reach more than the steady state of blocks of maxBlock ever asks of them.
    constexpr unsigned kBlocks = 16;
    constexpr unsigned kSteadySamples = 1u << 15;
    const unsigned steadyBlocks = std::max(kBlocks, kSteadySamples / std::max(maxBlock, 1u));
    std::vector<float> silence(static_cast<std::size_t>(maxBlock) * kBlocks, 0.0f);
    for (unsigned i = 0; i < steadyBlocks; ++i)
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

void PitchShifter::setUpVoice(unsigned rate, StretchWindows windows, double octaves, unsigned maxBlock)
{
    setSetting(kUseAntiAliasFilter, 1);
    setSetting(kUseQuickSeek, 1);
    setSetting(kSequenceMs, windows.sequenceMs);
    setSetting(kSeekWindowMs, windows.seekWindowMs);
    setSetting(kOverlapMs, windows.overlapMs);
    setSampleRate(rate);
    setChannels(1);
    setRate(1.0);
    setPitchOctaves(octaves);
    prime(maxBlock);
}
