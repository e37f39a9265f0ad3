#pragma once

#include "fx/drive/DriveCurve.h"
#include "fx/drive/DriveFx.h"
#include "fx/drive/DriveStages.h"
#include "fx/drive/OversampledShaper.h"
#include "fx/drive/ToneKnob.h"

#include <initializer_list>
#include <tuple>

// The muff chain: sustain taper, input high-pass, 1500 Hz low-pass, a shaper at twice the rate,
// DC blocker (pole 0.997), 2000 Hz and 3100 Hz low-passes, three-band tone knob on the muff
// tables (a table at every engine rate), then a volume taper (type 6) or a dry/wet mix. Every
// value is applied, also an unchanged one; the guitar models trace every setParameter call.
class MuffDrive : public DriveFx
{
public:
    enum class Shaper
    {
        Rational,    // the drive curve times curveGain, anti-alias FIR after it
        HarmonixClip // FIRs before and after
    };
    struct Model
    {
        int sustainType;
        int sustainIndex;
        float highPassHz;
        Shaper shaper;
        float curveGain;
        bool mixes; // parameter 2 mixes with the dry input; else parameter 0 is the volume
        bool traces;
    };

    void setParameter(int index, float value) override;
    // The rate set-up, then every stored value through setParameter() (traced) in the model's
    // order.
    void onSampleRateChanged() override;

    // For tests and tools.
    const ToneKnob& toneStage() const noexcept { return m_tone; }

protected:
    // The model's constructor then calls start().
    MuffDrive(const Model& model, std::span<const FxParameterSpec> parameters);

    void prepareRate() override;
    void applyParameter(int index, float value) override;
    void render(const float* in, float* out, unsigned n) noexcept override;
    // Both channels' recursions in one loop; each channel's samples as render() gives them.
    bool hasTwinPath() const noexcept override { return true; }
    void renderTwin(DriveFx& twinFx, const float* in, float* out, const float* twinIn, float* twinOut,
                    unsigned n) noexcept override;

private:
    static constexpr unsigned kPiece = 512;

    std::initializer_list<int> order() const noexcept;
    // go(the stages before the shaper, those after it), the volume taper among the latter
    // unless the model mixes.
    template <class Go> void voice(DriveStages::Admit& admit, DriveStages::Bands& tone, Go&& go) noexcept
    {
        const auto fronts = std::tie(admit, m_sustain, m_inputHighPass, m_preLowPass);
        if (m_model.mixes)
            go(fronts, std::tie(m_dcBlock, m_lowPass2000, m_lowPass3100, tone));
        else
            go(fronts, std::tie(m_dcBlock, m_lowPass2000, m_lowPass3100, tone, m_volume));
    }
    void shape(float* x, unsigned n) noexcept;
    // The dry input of a piece, for the mix.
    void keepDry(const float* in, unsigned n) noexcept;
    void mixDry(float* out, unsigned n) const noexcept;
    void renderPiece(const float* in, float* out, unsigned n, DriveStages::Bands& tone) noexcept;
    void renderPieceTwin(MuffDrive& twin, const float* in, float* out, const float* twinIn, float* twinOut,
                         unsigned n, DriveStages::Bands& tone, DriveStages::Bands& twinTone) noexcept;

    Model m_model;
    DriveStages::Glide m_sustain;
    DriveStages::HighPass m_inputHighPass;
    DriveStages::LowPass m_preLowPass;
    OversampledShaper m_shaper;
    DriveCurve m_curve;
    DriveStages::DcBlock m_dcBlock;
    DriveStages::LowPass m_lowPass2000;
    DriveStages::LowPass m_lowPass3100;
    ToneKnob m_tone;
    DriveStages::Glide m_volume;
    float m_fMix = 0.0f;
    float m_dry[kPiece] = {};
};
