/*
 * Feeds host audio blocks to the engine. process silences the surplus channels, clears denormals
 * in place and cuts the block into pieces; runPiece copies the inputs of each piece, picked by
 * sourceChannel, and lets the engine write over the host channels. prepare must have run with a
 * positive size, and not at the same time as process, since both use the same storage without a
 * lock.
 */
#include "shell/AudioBlockRouter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace
{
// Flush-to-zero and denormals-are-zero over the default environment, as the engine expects.
void disableDenormals() noexcept
{
#if defined(__SSE__)
    constexpr unsigned int defaultMode = 0x1f80; // every exception masked, round to nearest
    constexpr unsigned int flushBits = 0x8040;   // MXCSR bits 15 (FTZ) and 6 (DAZ)
    _mm_setcsr(defaultMode | flushBits);
#endif
}
} // namespace

void AudioBlockRouter::prepare(int maxBlockSize)
{
    prepared = std::max(maxBlockSize, 0);
    for (auto& channel : storage)
        channel.assign(static_cast<std::size_t>(prepared), 0.0f);
}

int AudioBlockRouter::sourceChannel(int n, int c, int monoStereoStatus, bool moreOutputsThanInputs) noexcept
{
    if (n < 2 || c >= 2)
        return c;
    // Status 2 feeds the second host channel to input 0, status 1 the first to input 1. Extra
    // outputs do the latter too: with status 0, one input and two outputs read channel 0 twice.
    if (c == 0)
        return monoStereoStatus == 2 ? 1 : 0;
    return monoStereoStatus == 1 || moreOutputsThanInputs ? 0 : 1;
}

void AudioBlockRouter::flushDenormals(float* samples, int count) noexcept
{
    constexpr float smallestNormal = std::numeric_limits<float>::min();
    for (int i = 0; i < count; ++i)
        if (samples[i] != 0.0f && std::fabs(samples[i]) < smallestNormal)
            samples[i] = 0.0f;
}

bool AudioBlockRouter::process(cv::vexa::IAudioProcessorManager& engine, float* const* channels,
                               int channelCount, int inputCount, int samples) noexcept
{
    for (int c = maxChannels; c < channelCount; ++c)
        std::memset(channels[c], 0, sizeof(float) * static_cast<std::size_t>(std::max(samples, 0)));
    const int n = std::min(channelCount, maxChannels);
    // A prepared size of 0 would also keep the loop below from advancing.
    if (n <= 0 || samples <= 0 || prepared <= 0)
        return false;
    for (int c = 0; c < n; ++c)
        flushDenormals(channels[c], samples);
    // The mode belongs to the calling thread, so it is set here on each block.
    disableDenormals();
    // With 512 prepared, 1200 samples run as 512, 512 and 176.
    for (int offset = 0; offset < samples; offset += prepared)
        runPiece(engine, channels, n, inputCount, offset, std::min(prepared, samples - offset));
    return true;
}

void AudioBlockRouter::runPiece(cv::vexa::IAudioProcessorManager& engine, float* const* channels, int n,
                                int inputCount, int offset, int length) noexcept
{
    const int status = engine.getEnableMonoStereoStatus();
    const bool moreOutputs = n > inputCount;
    for (int c = 0; c < n; ++c)
    {
        const auto slot = static_cast<std::size_t>(c);
        const int source = sourceChannel(n, c, status, moreOutputs);
        // Inputs are copied before the engine runs, as its outputs are the same host channels it
        // would otherwise be reading from.
        std::memcpy(storage[slot].data(), channels[source] + offset,
                    sizeof(float) * static_cast<std::size_t>(length));
        inputs[slot].data = storage[slot].data();
        inputs[slot].length = length;
        inputs[slot].owned = false;
        outputs[slot].data = channels[c] + offset;
        outputs[slot].length = length;
        outputs[slot].owned = false;
    }
    cv::vexa::IAudioProcessorManager::ProcessParam param;
    param.channels = n;
    param.inputs = inputs.data();
    param.outputs = outputs.data();
    engine.Process(&param);
}
