/*
 * Turns a Model's list of roles into a running drive: applyParameter sends each value to the stage
 * its role selects, and the render calls run blocks through those stages. Each render call first
 * picks the fused or the plain tick form, then enters the header's loops, which cut the block into
 * pieces.
 */
#include "fx/drive/TS9TemplateDrive.h"

#include "fx/drive/DriveKnobTables.h"
#include "platform/VectorKernels.h"

#include <algorithm>

TS9TemplateDrive::TS9TemplateDrive(const Model& model)
    : DriveFx(std::span(model.parameters, static_cast<size_t>(model.count)), RepeatedValues::Ignore),
      m_model(model),
      m_bMixes(std::find(model.roles, model.roles + model.count, Role::Mix) != model.roles + model.count),
      m_chain({model.highPassHz, model.lowPassHz, 1.0f, OversampledShaper::Fir::AfterOnly}),
      m_tone(DriveTables::TS9::toneKnobTS9())
{
    // Pieces are at most kDryCapacity long, so rendering stays inside this buffer and does not
    // resize it.
    if (m_bMixes)
        m_wet.resize(kDryCapacity);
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
    renderForm(true, in, out, n);
}

void TS9TemplateDrive::renderForm(bool fused, const float* in, float* out, unsigned n) noexcept
{
    if (fused && vexa::vec::fusedForms())
        renderFused(in, out, n);
    else
        renderIn<DriveStages::PlainTicks>(in, out, n);
}

void TS9TemplateDrive::renderTwin(DriveFx& twinFx, const float* in, float* out, const float* twinIn,
                                  float* twinOut, unsigned n) noexcept
{
    // The cast is unchecked, and this object's m_bMixes picks the path for both, so the twin must
    // be built from a model that mixes alike.
    auto& twin = static_cast<TS9TemplateDrive&>(twinFx);
    if (vexa::vec::fusedForms())
        renderTwinFused(twin, in, out, twinIn, twinOut, n);
    else
        renderTwinIn<DriveStages::PlainTicks>(twin, in, out, twinIn, twinOut, n);
}

void TS9TemplateDrive::mix(const float* wet, const float* dry, float* out, unsigned n) const noexcept
{
    // A mix of 0.25 gives 0.25 wet + 0.75 dry.
    const float gain = m_fMix;
    const float keep = 1.0f - m_fMix;
    for (unsigned i = 0; i < n; ++i)
        out[i] = gain * wet[i] + keep * dry[i];
}
