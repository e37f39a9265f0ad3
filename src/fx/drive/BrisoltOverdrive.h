#pragma once

#include "fx/drive/DriveChain.h"
#include "fx/drive/DriveFx.h"
#include "fx/drive/DriveStages.h"
#include "fx/drive/ShelfTone.h"
#include "fx/drive/ToneKnob.h"

// The Brisolt overdrive chain: drive taper, then the drive chain with anti-alias FIRs on both
// sides of the curve, a tone stage (three-band knob on the TS9 tables, a shelf, or none) and a
// level taper (type 3). Parameter 0 is the drive; with three parameters 1 is the tone and 2 the
// level, with two 1 is the level. Unchanged values are ignored.
class BrisoltOverdrive : public DriveFx
{
public:
    enum class Tone
    {
        Knob,
        Shelf,
        None
    };
    struct Model
    {
        int driveType; // Taper type of the drive
        float curveGain;
        float highPassHz;
        float lowPassHz;
        Tone tone;
        ShelfTone::Law shelf; // with Tone::Shelf
    };

    // For tests and tools.
    const DriveChain& chain() const noexcept { return m_chain; }
    const ToneKnob& toneStage() const noexcept { return m_knob; }
    const ShelfTone& shelf() const noexcept { return m_shelf; }

protected:
    // Three parameters (drive, tone, level), two without a tone; the pedal's
    // constructor then calls start().
    BrisoltOverdrive(const Model& model, std::span<const FxParameterSpec> parameters);

    void prepareRate() override;
    void applyParameter(int index, float value) override;
    void render(const float* in, float* out, unsigned n) noexcept override;

private:
    Model m_model;
    DriveStages::Glide m_drive;
    DriveChain m_chain;
    ToneKnob m_knob;
    ShelfTone m_shelf;
    DriveStages::Glide m_level;
};
