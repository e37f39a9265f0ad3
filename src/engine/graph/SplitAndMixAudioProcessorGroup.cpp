/*
 * Shapes each branch's output before it joins the parent's sum. The setters check and store the
 * settings, and mixChild loads them once for each child and block. Linking makes both branches
 * share one gain, while pan and enabled stay separate.
 */
#include "engine/graph/SplitAndMixAudioProcessorGroup.h"

#include "platform/VectorDSP.h"

#include <cmath>

namespace cv::audioprocessor
{
float SplitAndMixAudioProcessorGroup::getPan(int i)
{
    return validBranch(i) ? pan[i].load() : 0.0f;
}

float SplitAndMixAudioProcessorGroup::getGain(int i)
{
    return validBranch(i) ? gain[i].load() : 0.0f;
}

bool SplitAndMixAudioProcessorGroup::getEnabled(int i)
{
    return validBranch(i) && enabled[i];
}

bool SplitAndMixAudioProcessorGroup::getLinked()
{
    return linked;
}

void SplitAndMixAudioProcessorGroup::setPan(int i, float p)
{
    if (validBranch(i) && p >= -1.0f && p <= 1.0f)
        pan[i] = p;
}

void SplitAndMixAudioProcessorGroup::setGain(int i, float g)
{
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!validBranch(i) || !(g >= 0.0f && g <= 1.0f))
        return;
    if (linked)
        gain[0] = gain[1] = g;
    else
        gain[i] = g;
}

void SplitAndMixAudioProcessorGroup::setEnabled(int i, bool b)
{
    if (validBranch(i))
        enabled[i] = b;
}

// Linking makes branch 1 take branch 0's gain; unlinking leaves both gains as they are.
void SplitAndMixAudioProcessorGroup::setLinked(bool b)
{
    linked = b;
    if (b)
        gain[1] = gain[0].load();
}

void SplitAndMixAudioProcessorGroup::mixChild(int k, const ProcessParam& local, AutoBuffer* sums) noexcept
{
    if (!validBranch(k) || !enabled[k])
        return; // counts as produced, contributes nothing
    // Pan only lowers the opposite channel. With pan -0.25 and gain 0.5, channel 0 is scaled by
    // 0.5 and channel 1 by 0.75 * 0.5 = 0.375; channels from 2 up get the gain alone.
    const float p = pan[k];
    float channelGain[2] = {1.0f, 1.0f};
    if (p < 0.0f)
        channelGain[1] = 1.0f - std::fabs(p);
    else if (p > 0.0f)
        channelGain[0] = 1.0f - std::fabs(p);
    for (int c = 0; c < local.channels; ++c)
    {
        AutoBuffer& out = local.outputs[c];
        const float g = (c < 2 ? channelGain[c] : 1.0f) * gain[k];
        if (out.length > 0)
            vDSP_vsmul(out.data, 1, &g, out.data, 1, static_cast<vDSP_Length>(out.length));
        sums[c] += out;
    }
}
} // namespace cv::audioprocessor
