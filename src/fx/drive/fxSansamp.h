#pragma once

#include "fx/drive/DriveCurve.h"
#include "fx/drive/DriveFx.h"
#include "fx/drive/DriveStages.h"
#include "fx/drive/InputTaps.h"
#include "fx/drive/OversampledShaper.h"
#include "fx/drive/PreampSection.h"
#include "fx/drive/SansampToneStack.h"
#include "fx/drive/ToneKnob.h"

#include <tuple>

// "Sansamp": a preamp pedal. 72 Hz high-pass, -10 dB low shelf at 300 Hz, band-pass at 716 Hz,
// presence knob, drive taper (type 1), its own curve (gain 2, output 2.5) at twice the rate with
// the FIR after it, DC blocker (pole 0.998), the clean input added, +16 dB low shelf at 300 Hz,
// low-passes at 2224 Hz and 2800 Hz, -10.8 dB peak at 424 Hz, tone stack type 9 (middle 0.5),
// blend with the clean input, 60 Hz high-pass, level. Parameters: 0 level (gain 2 x), 1 blend
// (share of the processed signal), 2 treble, 3 bass, 4 drive, 5 presence. The clean terms are the
// input as it came, also when the host processes in place.
class fxSansamp : public DriveFx
{
public:
    fxSansamp();

    // The rate set-up, then parameters 4, 0, 1, 2, 3, 4, 5 applied again in that order.
    void onSampleRateChanged() override;

    // For tests and tools.
    const SansampToneStack& toneStack() const noexcept { return m_stack; }
    const ToneKnob& presence() const noexcept { return m_presence; }
    const DriveCurve& curve() const noexcept { return m_curve; }
    float levelGain() const noexcept { return m_fLevel; }
    // Both channels' block in the wide form (where the processor has it) or the plain one.
    void renderTwinAs(bool fused, fxSansamp& twin, const float* in, float* out, const float* twinIn,
                      float* twinOut, unsigned n) noexcept;

protected:
    void prepareRate() override;
    void applyParameter(int index, float value) override;
    void render(const float* in, float* out, unsigned n) noexcept override;
    // Both channels' recursions in one loop; each channel's samples as render() gives them.
    bool hasTwinPath() const noexcept override { return true; }
    void renderTwin(DriveFx& twinFx, const float* in, float* out, const float* twinIn, float* twinOut,
                    unsigned n) noexcept override;

private:
    static constexpr unsigned kPiece = 512;

    // go(the stages before the shaper in two runs, those after it in three) for one piece: one
    // loop over all of either would hold more states than there are registers and keep each
    // frame's path through it too long to overlap. Where the form has a cascade, the three
    // filters after the input guard form one, and the four sections after the clean add another,
    // fed by the DC blocker and the add. The tone stack's bands run as Form has them
    // (DriveStages::withBands); the presence's keep their form, as the curve after them would
    // make the other rounding of a form held per block follow the block lengths.
    template <class Form, class Go> void voice(DriveStages::Bands& presence, Go&& go) noexcept
    {
        DriveStages::Admit admit;
        DriveStages::KeepInput keep{m_clean};
        DriveStages::AddInput add{m_clean};
        DriveStages::BlendInput blend{m_clean, m_fBlend, 1.0f - m_fBlend};
        DriveStages::Scale level{m_fLevel};
        DriveStages::withBands<Form>(m_stackBands,
                                     [&](auto& stack) noexcept
                                     {
                                         go(std::tie(admit, keep, m_inputHighPass, m_lowCut, m_bandPass),
                                            std::tie(presence, m_drive), std::tie(m_dcBlock, add),
                                            std::tie(m_lowBoost, m_lowPass1, m_lowPass2, m_peak),
                                            std::tie(stack, blend, m_outputHighPass, level));
                                     });
    }
    template <class Form> void shape(float* x, unsigned n) noexcept
    {
        m_shaper.process(x, n, [this](float* data, unsigned count) { runCurve<Form>(m_curve, data, count); });
    }
    // The blocks' bodies (fxSansampBlocks.h), run by render() and renderTwin() or by their
    // entries built for AVX2 with FMA (fxSansampAvx2.cpp), chosen per block; Form as for
    // DriveStages::runTwin.
    template <class Form>
    void renderPiece(const float* in, float* out, unsigned n, DriveStages::Bands& presence) noexcept;
    template <class Form> void renderBody(const float* in, float* out, unsigned n) noexcept;
    template <class Form>
    void renderTwinBody(fxSansamp& twin, const float* in, float* out, const float* twinIn, float* twinOut,
                        unsigned n) noexcept;
    void renderFused(const float* in, float* out, unsigned n) noexcept;
    void renderTwinFused(fxSansamp& twin, const float* in, float* out, const float* twinIn, float* twinOut,
                         unsigned n) noexcept;
    void setStack(float bass, float treble) noexcept;

    float m_fLevel = 1.0f;
    float m_fBlend = 1.0f;
    DriveStages::HighPass m_inputHighPass;
    DriveStages::Section m_lowCut;
    DriveStages::BandPassSection m_bandPass;
    ToneKnob m_presence;
    DriveStages::Glide m_drive;
    OversampledShaper m_shaper;
    DriveCurve m_curve;
    DriveStages::DcBlock m_dcBlock;
    DriveStages::Section m_lowBoost;
    DriveStages::LowPassSection m_lowPass1;
    DriveStages::LowPassSection m_lowPass2;
    DriveStages::PeakSection m_peak;
    SansampToneStack m_stack;        // the table and its interpolation
    DriveStages::Bands m_stackBands; // run fused, loaded from m_stack
    DriveStages::HighPass m_outputHighPass;
    float m_clean[kPiece] = {};
};
