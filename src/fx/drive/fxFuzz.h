#pragma once

#include "fx/drive/DriveFx.h"
#include "fx/drive/DriveStages.h"
#include "fx/drive/FuzzCurve.h"
#include "fx/drive/OversampledShaper.h"
#include "fx/drive/ToneKnob.h"
#include "fx/drive/VoicedDrive.h"

// "Fuzz": gain knob on the fuzzVol tables, limit to +-1, the fuzz curve at twice the rate with
// the anti-alias FIR after it, 60 Hz high-pass, level law. Parameters: level, gain. Unchanged
// values are ignored. The gain knob has a table at every engine rate.
class fxFuzz final : public VoicedDrive<fxFuzz>
{
public:
    fxFuzz();

    // For tests and tools.
    const ToneKnob& gainStage() const noexcept { return m_knob; }
    float level() const noexcept { return m_fLevel; }

protected:
    void prepareRate() override;
    void applyParameter(int index, float value) override;

private:
    friend class VoicedDrive<fxFuzz>;
    template <class Go> static void voice(fxFuzz& p, Go&& go) noexcept
    {
        DriveStages::Admit admit;
        DriveStages::Limit limit;
        DriveStages::Scale level{p.m_fLevel};
        go(std::tie(admit, p.m_knob.beginBlock(), limit), std::tie(p.m_outputHighPass, level));
    }
    void shape(float* x, unsigned n) noexcept
    {
        m_shaper.process(x, n, [](float* data, unsigned count) { FuzzCurve::process(data, count); });
    }

    ToneKnob m_knob;
    OversampledShaper m_shaper{OversampledShaper::Fir::AfterOnly};
    DriveStages::HighPass m_outputHighPass;
    float m_fLevel = 0.0f;
};
