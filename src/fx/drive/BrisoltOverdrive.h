#pragma once

#include "fx/drive/DriveChain.h"
#include "fx/drive/DriveFx.h"
#include "fx/drive/DriveStages.h"
#include "fx/drive/ShelfTone.h"
#include "fx/drive/ToneKnob.h"

#include <tuple>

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
    // Both channels' recursions in one loop; each channel's samples as render() gives them.
    bool hasTwinPath() const noexcept override { return true; }
    void renderTwin(DriveFx& twinFx, const float* in, float* out, const float* twinIn, float* twinOut,
                    unsigned n) noexcept override;

private:
    // go(the stages after the chain's low-pass): tone, level.
    template <class Go> void backs(Go&& go) noexcept
    {
        if (m_model.tone == Tone::Knob)
            go(std::tie(m_knob.beginBlock(), m_level));
        else if (m_model.tone == Tone::None)
            go(std::tie(m_level));
        else
            go(std::tie(m_shelf.stage(), m_level));
    }

    Model m_model;
    DriveStages::Glide m_drive;
    DriveChain m_chain;
    ToneKnob m_knob;
    ShelfTone m_shelf;
    DriveStages::Glide m_level;
};
