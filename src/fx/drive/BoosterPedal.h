#pragma once

#include "fx/drive/DriveFx.h"
#include "fx/drive/DriveStages.h"
#include "fx/drive/PedalStages.h"

#include <tuple>

// The chain of the boost pedals, at the plain rate: optional input high-pass, drive taper
// (audio taper), DC blocker (pole 0.997), the biased rational curve at +3 dB or +6 dB input
// gain, a second DC blocker, then the model's stages (shelves, voicing, low-pass, output gain),
// chosen by the model in its voice() (see VoicedDrive) through chain(). The Model row says what
// each parameter drives.
class BoosterPedal : public DriveFx
{
public:
    static constexpr int kMaxKnobs = 5;
    static constexpr float kGain3dB = 1.4125376f;
    static constexpr float kGain6dB = 1.9952623f;

    enum class Role
    {
        Drive,        // taper knob v
        ScaledDrive,  // taper knob 0.9 v (formed in double precision)
        Volume,       // output gain 10^((24 v - 12) / 20), in double precision
        SingleVolume, // the same in single precision
        Treble,       // high shelf 24 v - 12 dB at 3000 Hz
        Bass,         // low shelf 24 v - 12 dB at 100 Hz
        Voice,        // stored; render() reads it
        Tone          // output low-pass at 1500 + 8500 v Hz
    };
    struct Model
    {
        int count;
        Role roles[kMaxKnobs];
        FxParameterSpec parameters[kMaxKnobs]; // the defaults
        float inputHighPassHz;                 // 0: none
        float curveGain;
        float lowPassHz; // 0: none or set by the tone knob
    };

    // For tests and tools.
    const PedalStages::BiasedRational& curve() const noexcept { return m_curve; }
    const DriveStages::Glide& driveTaper() const noexcept { return m_drive; }
    const PedalStages::Tdf2& bassShelf() const noexcept { return m_bass; }
    const PedalStages::Tdf2& trebleShelf() const noexcept { return m_treble; }
    const DriveStages::LowPass& lowPass() const noexcept { return m_lowPass; }
    const DriveStages::HighPass& inputHighPass() const noexcept { return m_highPass; }
    float outputGain() const noexcept { return m_gain.gain; }
    float lowPassHz() const noexcept { return m_fLowPassHz; }

protected:
    explicit BoosterPedal(const Model& model);

    void prepareRate() override;
    void applyParameter(int index, float value) override;

    // go(stages before the curve, stages after it) for VoicedDrive: the input guard, the input
    // high-pass (where there is one), the drive taper and the DC blocker; the second DC blocker,
    // then `backs`.
    template <class Go, class... S> void chain(Go&& go, S&... backs) noexcept
    {
        DriveStages::Admit admit;
        const auto after = std::tie(m_secondDc, backs...);
        if (m_model.inputHighPassHz > 0.0f)
            go(std::tie(admit, m_highPass, m_drive, m_firstDc), after);
        else
            go(std::tie(admit, m_drive, m_firstDc), after);
    }
    // The curve, in place, at the plain rate.
    void shape(float* x, unsigned n) noexcept { m_curve.process(x, n); }

    PedalStages::Tdf2 m_bass;
    PedalStages::Tdf2 m_treble;
    PedalStages::Tdf2 m_midBoost; // +5 dB at 400 Hz
    PedalStages::Tdf2 m_lowBoost; // +5 dB shelf at 200 Hz
    DriveStages::LowPass m_lowPass;
    DriveStages::Scale m_gain;
    float m_fVoice = 0.0f;

private:
    Model m_model;
    float m_fLowPassHz = 0.0f;
    DriveStages::HighPass m_highPass;
    DriveStages::Glide m_drive;
    DriveStages::DcBlock m_firstDc;
    PedalStages::BiasedRational m_curve;
    DriveStages::DcBlock m_secondDc;
};
