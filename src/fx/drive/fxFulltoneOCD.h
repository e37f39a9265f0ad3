#pragma once

#include "fx/drive/BiquadStage.h"
#include "fx/drive/DriveFx.h"
#include "fx/drive/DriveStages.h"
#include "fx/drive/FuzzClipper.h"
#include "fx/drive/OversampledPairs.h"
#include "fx/drive/OversampledShaper.h"
#include "fx/drive/ToneKnob.h"
#include "fx/drive/VoicedDrive.h"

#include <cstddef>

// "KELTO.FulltoneOCD": drive taper (type 1), 750 Hz high-pass, the fuzz clipper between
// anti-alias FIRs at twice the rate, 50 Hz DC blocker, the mode filters (one-pole low-pass,
// peak, low shelf), three-band tone knob on the overdrive tables, gain 1.5, volume taper
// (type 3). Parameters: volume, tone, drive, mode ("LP" below 0.5, "HP" from 0.5 on).
class fxFulltoneOCD final : public VoicedDrive<fxFulltoneOCD, DriveFx, true>
{
public:
    static constexpr float kGain = 1.5f;

    fxFulltoneOCD();

    std::wstring getParameterText(int index) override;

    // For tests and tools.
    const ToneKnob& toneStage() const noexcept { return m_tone; }
    const FiltBiQuad& modePeak() const noexcept { return m_peak.filter(); }
    const FiltBiQuad& modeShelf() const noexcept { return m_shelf.filter(); }
    const DriveStages::LowPass& modeLowPass() const noexcept { return m_lowPass; }

protected:
    void prepareRate() override;
    void applyParameter(int index, float value) override;

private:
    friend class VoicedDrive<fxFulltoneOCD, DriveFx, true>;
    friend struct VoicedCascade<fxFulltoneOCD>;
    // The stages after the clipper in two loops (VoicedDrive::runBacks), the first of four, in
    // the wide blocks one skewed cascade (VoicedCascade) and, once the volume has settled, the
    // rest with both channels' bands in one vector (SettledBands); in those, the high-pass
    // before the clipper two frames a step (DriveFrontPairs.h) and the clipper between mirrored
    // filters (FuzzClipperFused.h).
    static constexpr std::size_t kBackSplit = 4;
    static constexpr bool kCascadeBacks = true;
    static constexpr bool kSettledRest = true;
    // What the wide blocks' high-pass before the clipper keeps to run two frames a step.
    static DriveStages::HighPassPairs& frontPairs(fxFulltoneOCD& p) noexcept { return p.m_pairs; }
    template <class Go> static void voice(fxFulltoneOCD& p, Go&& go) noexcept
    {
        DriveStages::Admit admit;
        DriveStages::Scale gain{kGain};
        go(std::tie(admit, p.m_drive, p.m_highPass),
           std::tie(p.m_dcBlock, p.m_lowPass, p.m_peak.stage(), p.m_shelf.stage(), p.m_tone.beginBlock(),
                    gain, p.m_volume));
    }
    // The clipper between its filters in Form's own form where it has one (Form::clipPairs).
    template <class Form> void shape(float* x, unsigned n) noexcept
    {
        if constexpr (requires { Form::clipPairs(m_oversampled, m_shaper.polyphase(), x, n); })
            Form::clipPairs(m_oversampled, m_shaper.polyphase(), x, n);
        else
            m_shaper.process(x, n, [](float* data, unsigned count) { FuzzClipper::process(data, count); });
    }

    static bool highMode(float v) noexcept { return v >= 0.5f; }

    DriveStages::Glide m_drive;
    DriveStages::HighPass m_highPass;
    DriveStages::HighPassPairs m_pairs;
    OversampledShaper m_shaper{OversampledShaper::Fir::BeforeAndAfter};
    OversampledPairs m_oversampled; // the wide blocks' histories
    DriveStages::DcBlock m_dcBlock;
    DriveStages::LowPass m_lowPass;
    BiquadStage m_peak;
    BiquadStage m_shelf;
    ToneKnob m_tone;
    DriveStages::Glide m_volume;
};
