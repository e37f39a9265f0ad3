#pragma once

#include "fx/drive/DriveFx.h"
#include "fx/drive/DriveStages.h"
#include "fx/drive/FuzzClipper.h"
#include "fx/drive/OversampledShaper.h"
#include "fx/drive/ShelfTone.h"
#include "fx/drive/ToneKnob.h"
#include "fx/drive/VoicedDrive.h"

// The Brisolt fuzz chain: input high-pass, fuzz knob (three-band knob on the fuzzVol tables) or
// drive taper (type 3), the fuzz clipper between anti-alias FIRs at twice the rate (less its
// output at zero input, so that silence stays silent), 60 Hz output high-pass, output low-pass,
// an optional shelving tone, volume taper (type 3) and a fixed trim of 0.3. Parameter 0 drives
// the clipper; with three parameters 1 is the tone and 2 the volume, with two 1 is the volume.
// Unchanged values are ignored.
class BrisoltFuzz : public VoicedDrive<BrisoltFuzz>
{
public:
    enum class Stage
    {
        Knob,
        Taper
    };
    enum class Tone
    {
        None,
        BeforeVolume, // a shelf between the low-pass and the volume
        AfterVolume   // a shelf between the volume and the trim
    };
    struct Model
    {
        float highPassHz;
        float lowPassHz;
        Stage stage;
        Tone tone;
        ShelfTone::Law shelf; // unless Tone::None
    };

    static constexpr float kTrim = 0.3f;

    // For tests and tools.
    const ToneKnob& fuzzKnob() const noexcept { return m_knob; }
    const ShelfTone& tone() const noexcept { return m_tone; }
    const OversampledShaper& shaper() const noexcept { return m_shaper; }

protected:
    // Three parameters (fuzz or drive, tone, volume), two without a tone; the pedal's
    // constructor then calls start().
    BrisoltFuzz(const Model& model, std::span<const FxParameterSpec> parameters);

    void prepareRate() override;
    void applyParameter(int index, float value) override;

private:
    friend class VoicedDrive<BrisoltFuzz>;
    template <class Go> static void voice(BrisoltFuzz& p, Go&& go) noexcept
    {
        DriveStages::Admit admit;
        if (p.m_model.stage == Stage::Knob)
            p.finish(go, std::tie(admit, p.m_inputHighPass, p.m_knob.beginBlock()));
        else
            p.finish(go, std::tie(admit, p.m_inputHighPass, p.m_drive));
    }
    // go(fronts, the stages after the clipper: output filters, tone, volume, trim).
    template <class Go, class Fronts> void finish(Go&& go, Fronts fronts) noexcept
    {
        DriveStages::Scale trim{kTrim};
        if (m_model.tone == Tone::BeforeVolume)
            go(fronts, std::tie(m_outputHighPass, m_outputLowPass, m_tone.stage(), m_volume, trim));
        else if (m_model.tone == Tone::AfterVolume)
            go(fronts, std::tie(m_outputHighPass, m_outputLowPass, m_volume, m_tone.stage(), trim));
        else
            go(fronts, std::tie(m_outputHighPass, m_outputLowPass, m_volume, trim));
    }
    void shape(float* x, unsigned n) noexcept
    {
        m_shaper.process(x, n, [](float* data, unsigned count) { FuzzClipper::process(data, count); });
    }

    Model m_model;
    DriveStages::HighPass m_inputHighPass;
    ToneKnob m_knob;
    DriveStages::Glide m_drive;
    OversampledShaper m_shaper{OversampledShaper::Fir::BeforeAndAfter};
    DriveStages::HighPass m_outputHighPass;
    DriveStages::LowPass m_outputLowPass;
    ShelfTone m_tone;
    DriveStages::Glide m_volume;
};
