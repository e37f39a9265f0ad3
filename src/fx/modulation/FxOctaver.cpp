#include "fx/modulation/FxOctaver.h"

#include "dsp/pitch/SoundTouchShifter.h"
#include "dsp/pitch/StaggeredShifter.h"

#include <algorithm>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.5f}, {0.5f}, {0.5f}};
} // namespace

// The upper voice lags its input, so that the two voices' stretch windows close in different
// blocks; its output is the same.
FxOctaver::FxOctaver()
    : FxOctaver(std::make_unique<SoundTouchShifter>(),
                std::make_unique<StaggeredShifter>(std::make_unique<SoundTouchShifter>()))
{
}

FxOctaver::FxOctaver(std::unique_ptr<PitchShifter> downShifter, std::unique_ptr<PitchShifter> upShifter)
    : down(std::move(downShifter)), up(std::move(upShifter))
{
    defineParameters(kParameters);
    for (Taper* t : {&dryLevel, &downLevel, &upLevel})
        t->setType(3);
    reapplyParameters();
    onSampleRateChanged();
}

void FxOctaver::setUp(PitchShifter& voice, double octaves)
{
    voice.setUpVoice(static_cast<unsigned>(LibCommon::sampleRate), {40, 15, 8}, octaves, kPiece);
}

void FxOctaver::onSampleRateChanged()
{
    setUp(*down, -1.0);
    setUp(*up, 1.0);
    upLowPass.setLP(0.0f, 4000.0f, 1.0f);
    upShelf.setLS(6.0f, 500.0f, 4.0f);
}

void FxOctaver::applyParameter(int index, float value)
{
    Taper* levels[] = {&dryLevel, &downLevel, &upLevel};
    levels[index]->setKnob(value);
}

void FxOctaver::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    if (p.iChannels < 1)
        return;
    ModulationBlock::forEachPiece(
        p.iFrames,
        [&](int from, int n)
        {
            const float* x = p.in[0] + from;
            const auto count = static_cast<unsigned>(n);
            for (auto [voice, buffer] : {std::pair{down.get(), downVoice.data()}, {up.get(), upVoice.data()}})
            {
                std::copy(x, x + n, buffer);
                voice->putSamples(buffer, count);
                voice->receiveSamples(buffer, count);
            }
            dryLevel.process(x, dry.data(), count);
            downLevel.process(downVoice.data(), downVoice.data(), count);
            upLevel.process(upVoice.data(), upVoice.data(), count);
            upLowPass.vDSP_process(upVoice.data(), upVoice.data(), count);
            upShelf.vDSP_process(upVoice.data(), upVoice.data(), count);
            float* y = p.out[0] + from;
            for (int j = 0; j < n; ++j)
            {
                const auto k = static_cast<size_t>(j);
                y[j] = dry[k] + downVoice[k] + upVoice[k];
            }
        });
    guard.finish(p.out[0], std::max(0, p.iFrames));
    ModulationBlock::finish(p, 1);
}

void FxOctaver::reset()
{
    if (!guard.takePoisoned())
        return;
    down->clear();
    up->clear();
    upLowPass.clearBuffer();
    upShelf.clearBuffer();
}
