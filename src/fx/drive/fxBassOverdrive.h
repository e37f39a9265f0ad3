#pragma once

#include "fx/drive/BiquadStage.h"
#include "fx/drive/CurveOversampler.h"
#include "fx/drive/DriveCurve.h"
#include "fx/drive/DriveFx.h"
#include "fx/drive/DriveStages.h"
#include "fx/drive/OversampledShaper.h"
#include "fx/drive/ToneKnob.h"
#include "fx/drive/VoicedDrive.h"

// "KELTO.BassOverdrive": drive taper (type 1), a switchable mid peak at 750 Hz (-3 .. +15 dB,
// Q 0.7), 500 Hz high-pass, the drive curve (input gain 2) between anti-alias FIRs at twice the
// rate, 50 Hz DC blocker, 1000 Hz low-pass, fixed -3 dB peak at 550 Hz, three-band tone knob on
// the overdrive tables (a table at every engine rate), level taper (type 3). Parameters: drive,
// tone, level, mid, mid switch (the peak runs below 0.5; switched off, its state stays as it was).
class fxBassOverdrive final : public VoicedDrive<fxBassOverdrive, DriveFx, true>
{
public:
    fxBassOverdrive();

    std::wstring getParameterText(int index) override;

    // For tests and tools.
    const ToneKnob& toneStage() const noexcept { return m_tone; }
    const BiquadStage& midPeak() const noexcept { return m_mid; }

protected:
    void prepareRate() override;
    void applyParameter(int index, float value) override;

private:
    friend class VoicedDrive<fxBassOverdrive, DriveFx, true>;
    template <class Go> static void voice(fxBassOverdrive& p, Go&& go) noexcept
    {
        DriveStages::Admit admit;
        auto backs = std::tie(p.m_dcBlock, p.m_lowPass, p.m_fixed.stage(), p.m_tone.beginBlock(), p.m_level);
        if (p.m_bMid)
            go(std::tie(admit, p.m_drive, p.m_mid.stage(), p.m_highPass), backs);
        else
            go(std::tie(admit, p.m_drive, p.m_highPass), backs);
    }
    template <class Form = DriveStages::PlainTicks> void shape(float* x, unsigned n) noexcept
    {
        m_shaper.shape<Form>(m_curve, x, n);
    }

    DriveStages::Glide m_drive;
    BiquadStage m_mid;
    bool m_bMid = true;
    DriveStages::HighPass m_highPass;
    CurveOversampler m_shaper{OversampledShaper::Fir::BeforeAndAfter};
    DriveCurve m_curve{2.0f};
    DriveStages::DcBlock m_dcBlock;
    DriveStages::LowPass m_lowPass;
    BiquadStage m_fixed;
    ToneKnob m_tone;
    DriveStages::Glide m_level;
};
