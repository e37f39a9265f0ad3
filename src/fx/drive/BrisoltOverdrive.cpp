/*
 * Runs one block through the drive glide and input high-pass, then in place through the
 * oversampled curve, DC blocker, low-pass, tone and level. The twin form does the same for two
 * channels, each keeping its own state.
 */
#include "fx/drive/BrisoltOverdrive.h"

#include "fx/drive/DriveKnobTables.h"

BrisoltOverdrive::BrisoltOverdrive(const Model& model, std::span<const FxParameterSpec> parameters)
    : DriveFx(parameters, RepeatedValues::Ignore), m_model(model),
      m_chain({model.highPassHz, model.lowPassHz, model.curveGain, OversampledShaper::Fir::BeforeAndAfter}),
      m_knob(DriveTables::TS9::toneKnobTS9()), m_shelf(model.shelf)
{
}

void BrisoltOverdrive::prepareRate()
{
    m_chain.prepare();
    m_knob.prepare();
}

void BrisoltOverdrive::applyParameter(int index, float value)
{
    // The level is found as the last index, so index 1 is the level with two parameters and the
    // tone with three.
    if (index == 0)
        m_drive.setKnob(m_model.driveType, value);
    else if (index == getNumParameters() - 1)
        m_level.setKnob(3, value);
    else if (m_model.tone == Tone::Knob)
        m_knob.setKnob(value);
    else
        m_shelf.setKnob(value);
}

void BrisoltOverdrive::render(const float* in, float* out, unsigned n) noexcept
{
    DriveStages::Admit admit;
    m_chain.front(in, out, n, admit, m_drive);
    // The tuples hold references, so the stages run on the members and their state carries into
    // the next block.
    backs([&](auto stages) noexcept
          { std::apply([&](auto&... s) noexcept { m_chain.back(out, n, s...); }, stages); });
}

void BrisoltOverdrive::renderTwin(DriveFx& twinFx, const float* in, float* out, const float* twinIn,
                                  float* twinOut, unsigned n) noexcept
{
    // The cast is unchecked: the twin must be a BrisoltOverdrive too.
    auto& twin = static_cast<BrisoltOverdrive&>(twinFx);
    DriveStages::Admit admit;
    DriveStages::Admit twinAdmit;
    m_chain.frontTwin(twin.m_chain, in, out, twinIn, twinOut, n, std::tie(admit, m_drive),
                      std::tie(twinAdmit, twin.m_drive));
    backs(
        [&](auto stages) noexcept
        {
            // The nested call picks the twin's stages from its own model, so each pairing of tone
            // types gets its own loop.
            twin.backs([&](auto twinStages) noexcept
                       { m_chain.backTwin(twin.m_chain, out, twinOut, n, stages, twinStages); });
        });
}
