/*
 * Plays one springrevb engine through three user settings. A fixed voicing sets the engine first,
 * and each setting then overwrites the engine parameters it drives; construction and rate changes
 * both keep that order. Audio blocks pass through the engine and then the output guard.
 */
#include "fx/time/reverb/spring/Fx63Spring.h"

#include "dsp/OutputGuard.h"
#include "dsp/Taper.h"
#include "fx/time/reverb/spring/SpringVoicing.h"

#include <algorithm>

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.288f}, {0.712f}, {0.602f}};

// Index 5 (wet level) is left to the mix parameter.
constexpr SpringVoicing kVoicing = {0.288f, 0.5f,   0.436f, 0.534f, 0.0f,   -1.0f,  0.0f,
                                    0.5f,   0.397f, 0.5f,   0.644f, 0.479f, 0.397f, 0.6f,
                                    0.712f, 0.6f,   0.795f, 0.151f, 0.808f, 0.5f,   0.329f};
} // namespace

Fx63Spring::Fx63Spring()
{
    defineParameters(kParameters);
    reset();
    // Must come before reapplyParameters: the voicing also fills engine parameters 0, 1, 15 and 16
    // and would otherwise replace the user's values.
    applyVoicing();
    reapplyParameters({0, 1, 2});
}

void Fx63Spring::applyVoicing() noexcept
{
    applySpringVoicing(m_engine, kVoicing);
}

void Fx63Spring::applyParameter(int index, float value) noexcept
{
    const double v = value;
    switch (index)
    {
    // One setting moves spring level, reverb level and room size together: 0.288 gives 0.2576,
    // 0.572 and 0.6576.
    case 0:
        m_engine.setParameter(0, static_cast<float>(0.2 * v + 0.2));
        m_engine.setParameter(1, static_cast<float>(0.25 * v + 0.5));
        m_engine.setParameter(16, static_cast<float>(0.2 * v + 0.6));
        break;
    case 1:
        m_engine.setParameter(5, audioTaper(value));
        break;
    case 2:
        m_engine.setParameter(15, value);
        break;
    default:
        break;
    }
}

void Fx63Spring::reset()
{
    m_engine.clearAll();
}

void Fx63Spring::onSampleRateChanged()
{
    reset();
    m_engine.onSampleRateChanged();
    applyVoicing();
    reapplyParameters({0, 1, 2});
}

void Fx63Spring::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    m_engine.process(p);
    // Only the first two channels receive wet signal; the engine passes any others on.
    for (int ch = 0; ch < std::min(p.iChannels, 2); ++ch)
        OutputGuard::clean(p.out[ch], p.iFrames);
}
