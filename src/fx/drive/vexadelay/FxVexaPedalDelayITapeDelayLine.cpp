/*
 * Runs one feedback delay line whose read distance is a slow glide plus an LFO offset; clear()
 * puts that glide back at 0.
 */
#include "fx/drive/vexadelay/FxVexaPedalDelayI.h"

#include <algorithm>
#include <cmath>

using namespace PedalDelayPieces;

void FxVexaPedalDelayI::TapeDelayLine::resize(int length)
{
    // At least two samples, since reads clamp the delay to 0 .. length - 2.
    line.assign(static_cast<size_t>(std::max(length, 2)), 0.0f);
    clear();
}

void FxVexaPedalDelayI::TapeDelayLine::clear() noexcept
{
    std::fill(line.begin(), line.end(), 0.0f);
    smoothedDelay = 0.0f;
    lastOutput = 0.0f;
    write = 0;
}

float FxVexaPedalDelayI::TapeDelayLine::tick(float x, float depth, float rate, float fs) noexcept
{
    // From 0 toward 1000 with no wow, the first call gives 1.
    smoothedDelay += 0.001f * (targetDelay + wow - smoothedDelay);
    if (std::fabs(targetDelay - smoothedDelay) < 1e-5f)
        smoothedDelay = targetDelay;
    const int length = static_cast<int>(line.size());
    line[static_cast<size_t>(write)] = x + feedback * lastOutput;
    // Advanced before the read, so a delay of 1 lands on the sample just written.
    write = advance(write, length);
    const float offset = lfo.tick(rate, depth, fs);
    lastOutput = readBehind(line, write, offset + smoothedDelay);
    return lastOutput;
}
