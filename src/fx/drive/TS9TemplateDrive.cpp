#include "fx/drive/TS9TemplateDrive.h"

#include "fx/drive/DriveKnobTables.h"

#include <algorithm>

TS9TemplateDrive::TS9TemplateDrive(const Model& model)
    : DriveFx(std::span(model.parameters, static_cast<size_t>(model.count)), RepeatedValues::Ignore),
      m_model(model),
      m_bMixes(std::find(model.roles, model.roles + model.count, Role::Mix) != model.roles + model.count),
      m_chain({model.highPassHz, model.lowPassHz, 1.0f, OversampledShaper::Fir::AfterOnly}),
      m_tone(DriveTables::TS9::toneKnobTS9())
{
    if (m_bMixes)
        m_dry.resize(kDryCapacity);
}

void TS9TemplateDrive::prepareRate()
{
    m_chain.prepare();
    m_tone.prepare();
}

void TS9TemplateDrive::applyParameter(int index, float value)
{
    switch (m_model.roles[index])
    {
    case Role::Drive:
        m_drive.setKnob(1, value);
        break;
    case Role::Tone:
        m_tone.setKnob(value);
        break;
    case Role::Mix:
        m_fMix = value;
        break;
    case Role::Level:
        m_level.setKnob(3, value);
        break;
    case Role::Stored:
        break;
    }
}

void TS9TemplateDrive::render(const float* in, float* out, unsigned n) noexcept
{
    for (unsigned done = 0; done < n; done += kDryCapacity)
        renderPiece(in + done, out + done, std::min(kDryCapacity, n - done));
}

void TS9TemplateDrive::renderPiece(const float* in, float* out, unsigned n) noexcept
{
    DriveStages::Admit admit;
    if (!m_bMixes)
    {
        m_chain.front(in, out, n, admit, m_drive);
        m_chain.back(out, n, m_tone.beginBlock(), m_level);
        return;
    }
    // The dry term is the unprocessed input, also when the host processes in place.
    const float* dry = dryOf(in, out, n);
    m_chain.front(in, out, n, admit, m_drive);
    m_chain.back(out, n, m_tone.beginBlock());
    mix(dry, out, n);
}

void TS9TemplateDrive::renderTwin(DriveFx& twinFx, const float* in, float* out, const float* twinIn,
                                  float* twinOut, unsigned n) noexcept
{
    auto& twin = static_cast<TS9TemplateDrive&>(twinFx);
    for (unsigned done = 0; done < n; done += kDryCapacity)
        renderPieceTwin(twin, in + done, out + done, twinIn + done, twinOut + done,
                        std::min(kDryCapacity, n - done));
}

void TS9TemplateDrive::renderPieceTwin(TS9TemplateDrive& twin, const float* in, float* out,
                                       const float* twinIn, float* twinOut, unsigned n) noexcept
{
    DriveStages::Admit admit;
    if (!m_bMixes)
    {
        m_chain.frontTwin(twin.m_chain, in, out, twinIn, twinOut, n, std::tie(admit, m_drive),
                          std::tie(admit, twin.m_drive));
        m_chain.backTwin(twin.m_chain, out, twinOut, n, std::tie(m_tone.beginBlock(), m_level),
                         std::tie(twin.m_tone.beginBlock(), twin.m_level));
        return;
    }
    const float* dry = dryOf(in, out, n);
    const float* twinDry = twin.dryOf(twinIn, twinOut, n);
    m_chain.frontTwin(twin.m_chain, in, out, twinIn, twinOut, n, std::tie(admit, m_drive),
                      std::tie(admit, twin.m_drive));
    m_chain.backTwin(twin.m_chain, out, twinOut, n, std::tie(m_tone.beginBlock()),
                     std::tie(twin.m_tone.beginBlock()));
    mix(dry, out, n);
    twin.mix(twinDry, twinOut, n);
}

void TS9TemplateDrive::mix(const float* dry, float* out, unsigned n) const noexcept
{
    const float wet = m_fMix;
    const float keep = 1.0f - m_fMix;
    for (unsigned i = 0; i < n; ++i)
        out[i] = wet * out[i] + keep * dry[i];
}
