#include "fx/modulation/FxOctaver.h"

#include "dsp/pitch/SoundTouchShifter.h"
#include "dsp/pitch/StaggeredShifter.h"

#include <algorithm>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.5f}, {0.5f}, {0.5f}};
// The second channel's lags: its lower voice half the most, its upper voice none.
constexpr double kTwinDownShare = 0.5, kTwinUpShare = 0.0;

std::unique_ptr<StaggeredShifter> lagged(double share)
{
    auto shifter = std::make_unique<StaggeredShifter>(
        std::make_unique<SoundTouchShifter>(SoundTouchShifter::Pitch::kFixed));
    shifter->setLagShare(share);
    return shifter;
}
} // namespace

// The upper voice lags its input, so that the two voices' stretch windows close in different
// blocks; its output is the same. The lower one lags only in a twin (see lagAsTwin).
FxOctaver::FxOctaver() : FxOctaver(lagged(0.0), lagged(1.0))
{
    downLag = static_cast<StaggeredShifter*>(down.get());
    upLag = static_cast<StaggeredShifter*>(up.get());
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
    ModulationBlock::finish(p, guard);
}

void FxOctaver::processBlockTwin(FxCommon& twin, const IFxCommon::ProcessParam& mine,
                                 const IFxCommon::ProcessParam& theirs) noexcept
{
    auto& other = static_cast<FxOctaver&>(twin);
    other.lagAsTwin();
    processBlock(mine);
    other.processBlock(theirs);
}

// Lags that move this instance's stretch windows off the first channel's: fed alike, the two
// channels' voices would close theirs in the same blocks.
void FxOctaver::lagAsTwin() noexcept
{
    if (laggingAsTwin || downLag == nullptr || upLag == nullptr)
        return;
    laggingAsTwin = true;
    downLag->setLagShare(kTwinDownShare);
    upLag->setLagShare(kTwinUpShare);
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
