/*
 * Holds the state of one drive channel and picks, at each block, between the AVX2/FMA build and
 * the plain build of the same stages. A parameter change writes a gain, a tone setting or a level
 * target for later blocks. The fused form keeps its FIR histories in m_oversampled, which the
 * plain one does not use, so a stream has to stay with one form to keep its filters continuous.
 */
#include "fx/drive/FxTS9.h"

#include "fx/drive/DriveKnobTables.h"
#include "platform/VectorKernels.h"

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
    // Takes the chain's filter tables, so the chain is prepared first.
    m_oversampled.prepare(m_chain.shaper().polyphase());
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

bool FxTS9::rendersGuarded() const noexcept
{
    return vexa::vec::fusedForms();
}

void FxTS9::render(const float* in, float* out, unsigned n) noexcept
{
    renderForm(true, in, out, n);
}

void FxTS9::renderForm(bool fused, const float* in, float* out, unsigned n) noexcept
{
    if (fused && vexa::vec::fusedForms())
        renderFused(in, out, n);
    else
        block<DriveStages::PlainTicks>(in, out, n);
}

void FxTS9::renderTwin(DriveFx& twinFx, const float* in, float* out, const float* twinIn, float* twinOut,
                       unsigned n) noexcept
{
    // The cast is unchecked: the twin must be an FxTS9 too.
    auto& twin = static_cast<FxTS9&>(twinFx);
    if (vexa::vec::fusedForms())
        renderTwinFused(twin, in, out, twinIn, twinOut, n);
    else
        twinBlock<DriveStages::PlainTicks>(twin, in, out, twinIn, twinOut, n);
}
