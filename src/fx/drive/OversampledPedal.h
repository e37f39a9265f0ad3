#pragma once

#include "fx/drive/CurveOversampler.h"
#include "fx/drive/DriveCurve.h"
#include "fx/drive/DriveFx.h"
#include "fx/drive/DriveStages.h"
#include "fx/drive/OversampledShaper.h"
#include "fx/drive/PedalStages.h"
#include "fx/drive/ToneKnob.h"

#include <tuple>

// The skeleton of the oversampled drive and distortion pedals: smoothed drive taper, the model's
// input voicing, twofold-oversampled rational curve (anti-alias FIR after it, or before and
// after), DC blocker, the model's output voicing, optional three-band tone knob, smoothed level
// taper (type 3). The Model row holds the numbers; each pedal adds its own filters and says in
// its voice() (see VoicedDrive) in which order they run.
class OversampledPedal : public DriveFx
{
public:
    static constexpr int kMaxKnobs = 7;
    static constexpr int kNone = -1;

    enum class Tone
    {
        None,
        SetA, // DriveTables::Oversampled::toneKnobTS9
        SetB  // DriveTables::TS9::toneKnobTS9
    };
    struct Model
    {
        int count;
        FxParameterSpec parameters[kMaxKnobs]; // the defaults
        bool ignoresRepeats;                   // a value equal to the stored one changes nothing
        OversampledShaper::Fir fir;
        float curveGain;
        float curvePost;
        float a1, a2;      // numerator of the curve over R's denominator
        float highPassHz;  // 0: none
        float lowPassHz;   // 0: none or set by a knob
        bool dcPoleAt50Hz; // else the pole is 0.997
        int driveType;
        int driveIndex;
        int levelIndex;
        Tone tone;
        int toneIndex; // kNone without a tone knob
    };

    // R's numerator, the curve of all but one of the pedals.
    static constexpr float kA1 = 0.5f;
    static constexpr float kA2 = -0.14147711f;

    // For tests and tools.
    const DriveCurve& curve() const noexcept { return m_curve; }
    const OversampledShaper& shaper() const noexcept { return m_shaper.shaper(); }
    const ToneKnob& toneStage() const noexcept { return m_tone; }
    const DriveStages::Glide& driveTaper() const noexcept { return m_drive; }
    const DriveStages::Glide& levelTaper() const noexcept { return m_level; }
    const DriveStages::LowPass& lowPass() const noexcept { return m_lowPass; }
    const DriveStages::DcBlock& dcBlocker() const noexcept { return m_dcBlock; }

protected:
    explicit OversampledPedal(const Model& model);

    // The model's own filters for LibCommon::sampleRate.
    virtual void prepareFilters() {}
    // The model's own knobs (those that are not the drive, the tone or the level).
    virtual void applyKnob(int /*index*/, float /*value*/) {}

    void prepareRate() final;
    void applyParameter(int index, float value) final;

    // In place: the oversampled curve; between both FIRs on the histories of Form's own where
    // it has a form for them (Form::shapePairs, see CurveOversampler).
    template <class Form = DriveStages::PlainTicks> void shape(float* x, unsigned n) noexcept
    {
        m_shaper.shape<Form>(m_curve, x, n);
    }
    void setCurveGain(float gain) noexcept { m_curve.setInputGain(gain); }

    // go(stages before the curve, stages after it) for VoicedDrive: the input guard, the drive
    // taper, then `fronts`; the DC blocker, `backs`, the level taper.
    template <class Go, class... F, class... B>
    void skeleton(Go&& go, std::tuple<F&...> fronts, std::tuple<B&...> backs) noexcept
    {
        DriveStages::Admit admit;
        go(std::tuple_cat(std::tie(admit, m_drive), fronts),
           std::tuple_cat(std::tie(m_dcBlock), backs, std::tie(m_level)));
    }

    DriveStages::HighPass m_highPass;
    DriveStages::LowPass m_lowPass;
    ToneKnob m_tone;

private:
    Model m_model;
    DriveStages::Glide m_drive;
    CurveOversampler m_shaper;
    DriveCurve m_curve;
    DriveStages::DcBlock m_dcBlock;
    DriveStages::Glide m_level;
};
