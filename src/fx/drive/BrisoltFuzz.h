#pragma once

#include "fx/drive/DriveFx.h"
#include "fx/drive/DriveStages.h"
#include "fx/drive/OversampledShaper.h"
#include "fx/drive/ShelfTone.h"
#include "fx/drive/ToneKnob.h"

// The Brisolt fuzz chain: input high-pass, fuzz knob (three-band knob on the fuzzVol tables) or
// drive taper (type 3), the fuzz clipper between anti-alias FIRs at twice the rate (less its
// output at zero input, so that silence stays silent), 60 Hz output high-pass, output low-pass,
// an optional shelving tone, volume taper (type 3) and a fixed trim of 0.3. Parameter 0 drives
// the clipper; with three parameters 1 is the tone and 2 the volume, with two 1 is the volume.
// Unchanged values are ignored.
class BrisoltFuzz : public DriveFx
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
    void render(const float* in, float* out, unsigned n) noexcept override;

private:
    // The stages after the clipper: output filters, tone, volume, trim.
    void finish(float* x, unsigned n) noexcept;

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
