#pragma once

#include "fx/drive/DriveChain.h"
#include "fx/drive/DriveFx.h"
#include "fx/drive/DriveStages.h"
#include "fx/drive/OversampledPairs.h"
#include "fx/drive/ToneKnob.h"

#include <tuple>

// "KELTO.TS9": drive gain, 720 Hz high-pass, curve (input gain 2) between anti-alias FIRs at
// twice the rate, DC blocker, 723 Hz low-pass, three-band tone knob, output level. Parameters:
// 0 drive (gain 0.1 .. 0.99893, audio taper), 1 tone, 2 level (audio taper of 1.2 x value).
// Every setParameter call applies its value, also an unchanged one.
class FxTS9 : public DriveFx
{
public:
    FxTS9();

    // The drive gain for parameter value v: 0.9 T(v) + 0.1 with the audio taper T.
    static float driveGainFor(float v) noexcept;

    // For tests and tools.
    float driveGain() const noexcept { return m_drive.gain; }
    const DriveChain& chain() const noexcept { return m_chain; }
    const ToneKnob& toneStage() const noexcept { return m_tone; }
    const DriveStages::Glide& levelTaper() const noexcept { return m_level; }
    // One block of channel 0: the form built for AVX2 with FMA where `fused` and the processor
    // has it, else the plain one (render() gives the first).
    void renderForm(bool fused, const float* in, float* out, unsigned n) noexcept;

protected:
    void prepareRate() override;
    void applyParameter(int index, float value) override;
    void render(const float* in, float* out, unsigned n) noexcept override;
    bool hasTwinPath() const noexcept override { return true; }
    bool rendersGuarded() const noexcept override;
    void renderTwin(DriveFx& twin, const float* in, float* out, const float* twinIn, float* twinOut,
                    unsigned n) noexcept override;

private:
    // One channel's block; Form as for DriveStages::run.
    template <class Form> void block(const float* in, float* out, unsigned n) noexcept
    {
        DriveStages::Admit admit;
        m_chain.front<Form>(in, out, n, admit, m_drive);
        m_chain.back<Form>(out, n, m_tone.beginBlock(), m_level);
    }
    // Both channels' block; Form as for DriveStages::runTwin.
    template <class Form>
    void twinBlock(FxTS9& twin, const float* in, float* out, const float* twinIn, float* twinOut,
                   unsigned n) noexcept
    {
        DriveStages::Admit admit;
        m_chain.frontTwin<Form>(twin.m_chain, in, out, twinIn, twinOut, n, std::tie(admit, m_drive),
                                std::tie(admit, twin.m_drive));
        m_chain.backTwin<Form>(twin.m_chain, out, twinOut, n, std::tie(m_tone.beginBlock(), m_level),
                               std::tie(twin.m_tone.beginBlock(), twin.m_level));
    }
    // block and twinBlock built for AVX2 with FMA (FxTS9Avx2.cpp).
    void renderFused(const float* in, float* out, unsigned n) noexcept;
    void renderTwinFused(FxTS9& twin, const float* in, float* out, const float* twinIn, float* twinOut,
                         unsigned n) noexcept;

    DriveStages::Scale m_drive;
    DriveChain m_chain;
    ToneKnob m_tone;
    DriveStages::Glide m_level;
    DriveStages::HighPassPairs m_pairs; // the fused forms' high-pass
    OversampledPairs m_oversampled;     // the fused forms' FIR histories
};
