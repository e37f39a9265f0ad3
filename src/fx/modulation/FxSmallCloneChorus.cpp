/*
 * Sets up a stereo chorus engine once in the constructor, then lets two knobs drive its rates and
 * depths. Each block goes through the engine, is doubled, and is then cleaned by finish. A
 * sample-rate change gives the engine the new rate before both parameters are applied again.
 */
#include "fx/modulation/FxSmallCloneChorus.h"

#include "fx/modulation/ChorusRates.h"
#include "fx/modulation/ClonerTrace.h"
#include "fx/modulation/ModulationBlock.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.2f}, {0.7f}};
constexpr float kGain = 2.0f;
} // namespace

FxSmallCloneChorus::FxSmallCloneChorus()
{
    defineParameters(kParameters);
    for (int side = 0; side < 2; ++side)
    {
        core.setNoVoice(side, 2);
        core.setLFOType(side, stereoChorusCore::Cosine);
    }
    core.setDelay(0, 1.0f);         // base 20 ms
    core.setDelay(1, 9.0f / 19.0f); // base 10 ms
    core.setWidth(0.4f);
    core.setPan(0, 0.6f);
    core.setPan(1, 0.4f);
    core.setMix(0.9f);
    core.setSampleRate(LibCommon::sampleRate);
    // The rate is set to 0 and then to 0.2, so construction makes three parameter calls and writes
    // three trace lines.
    setParameter(0, 0.0f);
    setParameter(0, 0.2f);
    setParameter(1, 0.7f);
}

void FxSmallCloneChorus::onSampleRateChanged()
{
    core.setSampleRate(LibCommon::sampleRate);
    reapplyParameters({0, 1});
}

void FxSmallCloneChorus::applyParameter(int index, float value)
{
    ClonerTrace::print(index, value);
    if (index == 0)
    {
        const auto p = static_cast<float>(ChorusRates::slowStart(value));
        // A p of 0 gives 0.1 on the left and 0.01 on the right; a p of 1 gives 5 and 0.5.
        const float left = p * 4.9f + 0.1f;
        core.setRate(0, left);
        core.setRate(1, left / 10.0f);
    }
    else
    {
        // Exactly 0.5 counts as low, the same bound getParameterText uses for its label.
        const float depth = value > 0.5f ? 1.0f : 0.4f;
        core.setDepth(0, depth);
        core.setDepth(1, depth);
    }
}

std::wstring FxSmallCloneChorus::getParameterText(int index)
{
    if (index == 1)
        return param(1) > 0.5f ? L"High" : L"Low";
    return FxCommon::getParameterText(index);
}

void FxSmallCloneChorus::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const int channels = p.iChannels >= 2 ? 2 : 1;
    core.process(p.in, p.out, p.iFrames, channels);
    // The gain comes before finish, so a sample that overflows when doubled is still cleaned.
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < p.iFrames; ++i)
            p.out[c][i] *= kGain;
    ModulationBlock::finish(p, channels);
}
