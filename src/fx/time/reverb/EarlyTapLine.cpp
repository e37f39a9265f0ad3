#include "fx/time/reverb/EarlyTapLine.h"

#include <algorithm>
#include <iterator>

void EarlyTapLine::setFixedTaps() noexcept
{
    std::copy(std::begin(kTaps), std::end(kTaps), taps);
}

void EarlyTapLine::setScaledTaps(float rate) noexcept
{
    for (int k = 0; k < kNumTaps; ++k)
        taps[k] =
            std::clamp(static_cast<int>(static_cast<float>(kTaps[k]) * rate / 44100.0f), 0, kLength - 1);
}

void EarlyTapLine::clear() noexcept
{
    std::fill(std::begin(line), std::end(line), 0.0f);
}
