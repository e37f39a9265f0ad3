#include "fx/drive/FxTS9.h"

#include "fx/drive/DriveKnobTables.h"

namespace
{
constexpr FxParameterSpec kParameters[] = {{0.6f}, {0.5f}, {0.6f}};
} // namespace

FxTS9::FxTS9()
    : DriveFx(kParameters, RepeatedValues::Apply),
      m_chain({720.0f, 723.0f, 2.0f, OversampledShaper::Fir::BeforeAndAfter}),
      m_tone(DriveTables::TS9::toneKnobTS9())
{
    start();
}

float FxTS9::driveGainFor(float v) noexcept
{
    DriveStages::Glide audio;
    audio.setKnob(3, v);
    return 0.9f * audio.target + 0.1f;
}

void FxTS9::prepareRate()
{
    m_chain.prepare();
    m_tone.prepare();
}

void FxTS9::applyParameter(int index, float value)
{
    if (index == 0)
        m_drive.gain = driveGainFor(value);
    else if (index == 1)
        m_tone.setKnob(value);
    else
        m_level.setKnob(3, static_cast<float>(static_cast<double>(value) * 1.2));
}

void FxTS9::render(const float* in, float* out, unsigned n) noexcept
{
    DriveStages::Admit admit;
    m_chain.front(in, out, n, admit, m_drive);
    m_chain.back(out, n, m_tone.beginBlock(), m_level);
}

void FxTS9::renderTwin(DriveFx& twinFx, const float* in, float* out, const float* twinIn, float* twinOut,
                       unsigned n) noexcept
{
    auto& twin = static_cast<FxTS9&>(twinFx);
    DriveStages::Admit admit;
    m_chain.frontTwin(twin.m_chain, in, out, twinIn, twinOut, n, std::tie(admit, m_drive),
                      std::tie(admit, twin.m_drive));
    m_chain.backTwin(twin.m_chain, out, twinOut, n, std::tie(m_tone.beginBlock(), m_level),
                     std::tie(twin.m_tone.beginBlock(), twin.m_level));
}
