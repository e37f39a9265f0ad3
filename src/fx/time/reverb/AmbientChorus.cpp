/*
 * Mixes each sample equally with a copy delayed by a slowly swinging time. prepare() must run
 * before process(), since it sets the centre delay and the depth that the fade approaches.
 */
#include "fx/time/reverb/AmbientChorus.h"

#include "dsp/LibCommon.h"
#include "fx/time/reverb/ReverbLine.h"

#include <algorithm>
#include <cmath>
#include <iterator>

void AmbientChorus::prepare() noexcept
{
    std::fill(std::begin(line), std::end(line), 0.0f);
    w = 0;
    const float fs = LibCommon::sampleRate;
    // At 44100 Hz the centre is 92.61 samples and the full depth 26.46, so the delay swings
    // between about 66 and 119.
    base = 0.0021f * fs;
    target = 0.3f * 0.002f * fs;
}

void AmbientChorus::process(float* x, int n) noexcept
{
    const float fs = LibCommon::sampleRate;
    const float omega = 2.0f * LibCommon::pi * rate / fs;
    for (int i = 0; i < n; ++i)
    {
        depth += 0.0005f * (target - depth);
        const float delay = std::cos(omega * static_cast<float>(k)) * depth + base;
        k = static_cast<float>(k + 1) * rate >= fs ? 0 : k + 1;
        float read = static_cast<float>(w) - delay;
        if (read < 0.0f)
            read += static_cast<float>(kLength);
        line[w] = ReverbLine::flushed(x[i]);
        if (++w == kLength)
            w = 0;
        // A tiny negative position plus kLength can round to kLength itself, hence the limit.
        const int i0 = std::min(static_cast<int>(read), kLength - 1);
        const int i1 = i0 + 1 == kLength ? 0 : i0 + 1;
        const float fraction = read - static_cast<float>(i0);
        const float delayed = line[i0] + (line[i1] - line[i0]) * fraction;
        x[i] = 0.5f * x[i] + 0.5f * delayed;
    }
}
