/*
 * Applies one gain to the whole block, read once at its start, and stores each channel's peak for
 * maxVolumeValue to return to other threads.
 */
#include "engine/main/LevelControlImpl.h"

#include "engine/graph/ChannelBufferSet.h"
#include "model/Decibels.h"
#include "platform/VectorDSP.h"

#include <algorithm>

namespace cv::vexa
{
float LevelControlImpl::maxVolumeValue(int channel)
{
    return channel >= 0 && channel < maxChannels ? peaks[channel].load() : 0.0f;
}

bool LevelControlImpl::Process(ProcessParam* pp) noexcept
{
    // Clears all of them, so that after a change from two channels to one the second reads 0
    // instead of its old peak.
    for (auto& peak : peaks)
        peak = 0.0f;
    const float gain = fromDb(levelDb);
    for (int c = 0; c < std::min(pp->channels, maxChannels); ++c)
    {
        AutoBuffer& in = pp->inputs[c];
        const auto n = static_cast<vDSP_Length>(in.length);
        if (n > 0)
            vDSP_vsmul(in.data, 1, &gain, in.data, 1, n);
        cv::audioprocessor::ChannelBufferSet::copy(in, pp->outputs[c]);
        float peak = 0.0f;
        if (n > 0)
            vDSP_maxmgv(pp->outputs[c].data, 1, &peak, n);
        peaks[c] = peak;
    }
    return true;
}
} // namespace cv::vexa
