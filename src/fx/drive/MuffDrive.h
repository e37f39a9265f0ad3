#pragma once

#include "fx/drive/DriveCurve.h"
#include "fx/drive/DriveFx.h"
#include "fx/drive/DriveStages.h"
#include "fx/drive/OversampledShaper.h"
#include "fx/drive/ToneKnob.h"

#include <initializer_list>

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

private:
    static constexpr unsigned kPiece = 512;

    std::initializer_list<int> order() const noexcept;
    void shape(float* x, unsigned n) noexcept;
    void renderPiece(const float* in, float* out, unsigned n, DriveStages::Bands& tone) noexcept;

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
