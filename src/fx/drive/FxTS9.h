#pragma once

#include "fx/drive/DriveChain.h"
#include "fx/drive/DriveFx.h"
#include "fx/drive/DriveStages.h"
#include "fx/drive/ToneKnob.h"

// "KELTO.TS9": drive gain, 720 Hz high-pass, curve (input gain 2) between anti-alias FIRs at
// twice the rate, DC blocker, 723 Hz low-pass, three-band tone knob, output level. Parameters:
// 0 drive (gain 0.1 .. 0.99893, audio taper), 1 tone, 2 level (audio taper of 1.2 x value).
// Every setParameter call applies its value, also an unchanged one.
class FxTS9 : public DriveFx
{
public:
    FxTS9();

    // The drive gain for parameter value v: 0.9 T(v) + 0.1 with the audio taper T.
    static float driveGainFor(float v) noexcept;

    // For tests and tools.
    float driveGain() const noexcept { return m_drive.gain; }
    const DriveChain& chain() const noexcept { return m_chain; }
    const ToneKnob& toneStage() const noexcept { return m_tone; }
    const DriveStages::Glide& levelTaper() const noexcept { return m_level; }

protected:
    void prepareRate() override;
    void applyParameter(int index, float value) override;
    void render(const float* in, float* out, unsigned n) noexcept override;
    bool hasTwinPath() const noexcept override { return true; }
    void renderTwin(DriveFx& twin, const float* in, float* out, const float* twinIn, float* twinOut,
                    unsigned n) noexcept override;

private:
    DriveStages::Scale m_drive;
    DriveChain m_chain;
    ToneKnob m_tone;
    DriveStages::Glide m_level;
};
