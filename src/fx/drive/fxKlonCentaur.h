#pragma once

#include "fx/drive/BiquadStage.h"
#include "fx/drive/DriveCurve.h"
#include "fx/drive/DriveFx.h"
#include "fx/drive/DriveStages.h"
#include "fx/drive/OversampledShaper.h"
#include "fx/drive/VoicedDrive.h"

// "KELTO.KlonCentaur": gain taper (type 3), 150 Hz high-pass, -8 dB low shelf at 1000 Hz, the
// drive curve (input gain 2, output 0.5) between anti-alias FIRs at twice the rate, 20 Hz DC
// blocker, 1200 Hz low-pass, treble shelf at 1000 Hz (-8 .. +8 dB), output taper (type 3).
// Parameters: gain, treble, output.
class fxKlonCentaur final : public VoicedDrive<fxKlonCentaur, DriveFx, true>
{
public:
    fxKlonCentaur();

    // For tests and tools.
    const FiltBiQuad& treble() const noexcept { return m_treble.filter(); }

protected:
    void prepareRate() override;
    void applyParameter(int index, float value) override;

private:
    friend class VoicedDrive<fxKlonCentaur, DriveFx, true>;
    friend struct VoicedCascade<fxKlonCentaur>;
    // The stages after the curve in one skewed cascade in the wide blocks (VoicedCascade).
    static constexpr bool kCascadeBacks = true;
    template <class Go> static void voice(fxKlonCentaur& p, Go&& go) noexcept
    {
        DriveStages::Admit admit;
        go(std::tie(admit, p.m_gain, p.m_highPass.stage(), p.m_lowShelf.stage()),
           std::tie(p.m_dcBlock, p.m_lowPass, p.m_treble.stage(), p.m_output));
    }
    template <class Form = DriveStages::PlainTicks> void shape(float* x, unsigned n) noexcept
    {
        m_shaper.process(x, n, [this](float* data, unsigned count) { runCurve<Form>(m_curve, data, count); });
    }

    DriveStages::Glide m_gain;
    BiquadStage m_highPass;
    BiquadStage m_lowShelf;
    OversampledShaper m_shaper{OversampledShaper::Fir::BeforeAndAfter};
    DriveCurve m_curve{2.0f, 0.5f};
    DriveStages::DcBlock m_dcBlock;
    DriveStages::LowPass m_lowPass;
    BiquadStage m_treble;
    DriveStages::Glide m_output;
};
