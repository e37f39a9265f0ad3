/*
 * Adds a swept delay to the first channel. Parameter changes set targets for the oscillator, and
 * the chorus side turns each piece of input into a wet buffer that processBlock scales and adds to
 * the dry.
 */
#include "fx/modulation/FxChorusCloner.h"

#include "fx/modulation/ChorusRates.h"
#include "fx/modulation/ClonerTrace.h"
#include "fx/modulation/PedalChorus.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.2f}, {0.7f}};
constexpr float kWetGain = 0.6f;
} // namespace

FxChorusCloner::FxChorusCloner()
{
    defineParameters(kParameters, RepeatedValues::Ignore);
    onSampleRateChanged();
}

void FxChorusCloner::onSampleRateChanged()
{
    side.line.clear();
    PedalChorus::setCentre(side, LibCommon::sampleRate);
    // The depth target is worked out from the sample rate, so it has to be set again.
    reapplyParameters({0, 1});
}

void FxChorusCloner::applyParameter(int index, float value)
{
    ClonerTrace::print(index, value);
    // A taper output of 0 gives a rate of 1, an output of 1 gives 10.
    if (index == 0)
        side.lfo.targetRate = ChorusRates::taper(value) * 9.0f + 1.0f;
    else
        side.lfo.targetDepth = PedalChorus::switchedDepth(value, LibCommon::sampleRate);
}

std::wstring FxChorusCloner::getParameterText(int index)
{
    // Shares the depth switch's threshold, so exactly 0.5 reads Low.
    if (index == 1)
        return param(1) > 0.5f ? L"High" : L"Low";
    return FxCommon::getParameterText(index);
}

void FxChorusCloner::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    const float fs = LibCommon::sampleRate;
    ModulationBlock::forEachPiece(p.iFrames,
                                  [&](int from, int n)
                                  {
                                      const float* in = p.in[0] + from;
                                      float* out = p.out[0] + from;
                                      side.run(in, wet.data(), n, LfoShape::Cosine, fs);
                                      // The whole wet piece is ready before out is written, so in
                                      // and out may be the same buffer.
                                      for (int i = 0; i < n; ++i)
                                          out[i] = in[i] + kWetGain * wet[static_cast<size_t>(i)];
                                  });
    ModulationBlock::finish(p, 1);
}
