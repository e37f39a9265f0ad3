#pragma once

#include "dsp/AudioNonLinearCurve.h"
#include "dsp/FiltOnePole.h"
#include "dsp/GainKnob.h"
#include "fx/drive/DriveFx.h"
#include "fx/drive/DriveStages.h"
#include "fx/drive/InputTaps.h"
#include "fx/drive/OversampledShaper.h"
#include "fx/drive/PreampSection.h"

#include <limits>
#include <tuple>

// "KELTO.PSA1": a two-tube preamp pedal. Drive knob (gainJCM800_44 at every rate), input
// equaliser (low cut, low shelf at 200 Hz, peaks at 800 and 1500 Hz), DC blocker, two biased
// quartic "12AX7" stages at twice the rate between anti-alias FIRs with a DC blocker between
// them, DC blocker, output equaliser (shelves at 150 and 3000 Hz, high cut), dry/wet mix, level.
// Parameters 0..10: drive, low cut, low, mid, high mid, gain, bass, treble, high cut, mix, level.
// The tube gains glide half the remaining way to the gain knob's targets once per block.
class fxPSA1 final : public DriveFx
{
public:
    fxPSA1();

    // For tests and tools.
    const AudioNonLinearCurve& tube(int stage) const noexcept { return stage == 0 ? m_tube1 : m_tube2; }
    const GainKnob& driveKnob() const noexcept { return m_drive; }
    const DriveStages::Biquad& filter(int index) const noexcept { return *m_filters[index]; }
    float levelGain() const noexcept { return m_fLevel; }
    // Where the wide form's DC blocker between the tubes is in its group of four frames (its
    // frame `at`, the group's first state and the terms of the frames before).
    struct DcGroup
    {
        int at = 0;
        float yStart = 0.0f, eLast = 0.0f, e1Last = 0.0f, e1Before = 0.0f;
    };
    // The four tube gain targets for gain knob v: pre 1, pre 2, post 1, post 2.
    static void gainTargets(float v, float (&targets)[4]) noexcept;
    // One sample of a tube stage as its block form computes it, less `residue` (before the post
    // gain). The core zeroes the quartic at the bias in another order of operations, which
    // leaves a rounding residue at x = 0; the stages take it off so that silence gives silence
    // (the wide form, which folds the post gain in, takes off its own).
    static float tubeSample(const AudioNonLinearCurve& tube, float x, float residue = 0.0f) noexcept;
    static float residueOf(const AudioNonLinearCurve& tube) noexcept;
    float residue(int stage) const noexcept { return m_fResidue[stage]; }
    // Both channels' block in the wide form (where the processor has it) or the plain one.
    void renderTwinAs(bool fused, fxPSA1& twin, const float* in, float* out, const float* twinIn,
                      float* twinOut, unsigned n) noexcept;

private:
    static constexpr unsigned kPiece = 512;

    void prepareRate() override;
    void applyParameter(int index, float value) override;
    void render(const float* in, float* out, unsigned n) noexcept override;
    // Both channels' recursions in one loop; each channel's samples as render() gives them.
    bool hasTwinPath() const noexcept override { return true; }
    void renderTwin(DriveFx& twinFx, const float* in, float* out, const float* twinIn, float* twinOut,
                    unsigned n) noexcept override;
    void updateControls() noexcept;
    // updateControls() and the drive knob's glide; true where that left every value as the step
    // before left it (or as it was): each then sits at its fixed point until its target moves.
    bool stepControls() noexcept;
    // Once per block: the smoothers and the drive knob's glide (until they settle), loaded into
    // the fused stages.
    void beginBlock() noexcept;

    // go(the stages before the tube stages in two runs, those after them in two) for one piece:
    // one loop over all of the former would hold more states than there are registers, and the
    // runs of four sections form one cascade each where the form has one. Where it has, the input
    // DC blocker swaps places with the low cut: the cascade steps any four sections at one cost,
    // and the blocker's one multiply-add costs the first loop less than the low cut's section (the
    // filters are linear, so only the rounding moves).
    template <class Form, class Go> void voice(Go&& go) noexcept
    {
        DriveStages::Admit admit;
        DriveStages::KeepInput keep{m_dry};
        DriveStages::MixInput mix{m_dry, 1.0f - m_fMix, m_fMix, m_fLevel};
        using namespace DriveStages;
        if constexpr (cascades<Form, HighPassSection, Section, PeakSection, PeakSection>())
            go(std::tie(admit, keep, m_driveBands, m_inputDc), std::tie(m_lowCut, m_low, m_mid, m_highMid),
               std::tie(m_outputDc, m_bass, m_treble, m_highCut), std::tie(mix));
        else
            go(std::tie(admit, keep, m_driveBands, m_lowCut), std::tie(m_low, m_mid, m_highMid, m_inputDc),
               std::tie(m_outputDc, m_bass, m_treble, m_highCut), std::tie(mix));
    }
    // The blocks' bodies after beginBlock() (fxPSA1Blocks.h), run by render() and renderTwin()
    // or by their entries built for AVX2 with FMA (fxPSA1Avx2.cpp), chosen per block; Form as
    // for DriveStages::runTwin, and PSA1Tubes::Wide<Form> for the tube stages.
    template <class Form> void shape(float* x, unsigned n) noexcept;
    template <class Form> void renderPiece(const float* in, float* out, unsigned n) noexcept;
    template <class Form> void renderPieces(const float* in, float* out, unsigned n) noexcept;
    template <class Form>
    void renderTwinPieces(fxPSA1& twin, const float* in, float* out, const float* twinIn, float* twinOut,
                          unsigned n) noexcept;
    void renderFused(const float* in, float* out, unsigned n) noexcept;
    static float tubeSampleFused(const AudioNonLinearCurve& tube, float x, float residue) noexcept;
    void renderTwinFused(fxPSA1& twin, const float* in, float* out, const float* twinIn, float* twinOut,
                         unsigned n) noexcept;
    template <class Form> void shapePairs(float* first, float* second, unsigned m) noexcept;
    // shape() on both channels, in pieces of one shaper chunk.
    template <class Form> void shapeTwin(fxPSA1& twin, float* x, float* twinX, unsigned n) noexcept;
    template <class Form>
    void shapeTwinPairs(fxPSA1& twin, float* first, float* second, float* twinFirst, float* twinSecond,
                        unsigned m) noexcept;

    GainKnob m_drive;                // the table, its interpolation and the gain glide
    DriveStages::Bands m_driveBands; // the split, run fused; loaded from m_drive per block
    // The input equaliser.
    DriveStages::HighPassSection m_lowCut;
    DriveStages::Section m_low;
    DriveStages::PeakSection m_mid, m_highMid;
    DriveStages::DcBlock m_inputDc;
    OversampledShaper m_shaper;
    AudioNonLinearCurve m_tube1;
    DriveStages::DcBlock m_stageDc; // on the oversampled stream
    DcGroup m_stageGroup;
    AudioNonLinearCurve m_tube2;
    DriveStages::DcBlock m_outputDc;
    // The output equaliser.
    DriveStages::Section m_bass, m_treble;
    DriveStages::LowPassSection m_highCut;
    DriveStages::Biquad* const m_filters[7] = {&m_lowCut, &m_low,    &m_mid,    &m_highMid,
                                               &m_bass,   &m_treble, &m_highCut};
    float m_fMix = 1.0f;
    float m_fLevel = 1.0f;
    FiltOnePole m_biasSmoother;
    FiltOnePole m_gainSmoothers[4]; // pre 1, pre 2, post 1, post 2
    float m_gainTargets[4] = {};
    // The tube controls (bias, pre 1, pre 2, post 1, post 2) and drive gains of the last step.
    static constexpr int kControls = 8;
    static constexpr float kUnset = std::numeric_limits<float>::quiet_NaN(); // equal to nothing
    float m_lastControls[kControls] = {kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset, kUnset};
    bool m_controlsSettled = false; // cleared where a target moves
    float m_fResidue[2] = {};
    float m_dry[kPiece] = {};
};
