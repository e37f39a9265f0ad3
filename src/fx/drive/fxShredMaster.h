#pragma once

#include "fx/drive/BiquadStage.h"
#include "fx/drive/DriveCurve.h"
#include "fx/drive/DriveFx.h"
#include "fx/drive/DriveStages.h"
#include "fx/drive/OversampledShaper.h"
#include "fx/drive/VoicedDrive.h"

#include <cstddef>

// "KELTO.ShredMaster": gain taper (type 1), 154 Hz high-pass, the drive curve (input gain 3)
// between anti-alias FIRs at twice the rate, DC blocker (pole 0.997), bass peak at 120 Hz and
// treble peak at 3500 Hz (-9 .. +9 dB), a fixed -6 dB peak at 500 Hz, contour cut at 1000 Hz
// (0 .. -9 dB), master taper (type 3), trim 0.3. Parameters: gain, bass, contour, treble, master.
class fxShredMaster final : public VoicedDrive<fxShredMaster, DriveFx, true>
{
public:
    static constexpr float kTrim = 0.3f;

    fxShredMaster();

    // For tests and tools.
    const FiltBiQuad& contour() const noexcept { return m_contour.filter(); }

protected:
    void prepareRate() override;
    void applyParameter(int index, float value) override;

private:
    friend class VoicedDrive<fxShredMaster, DriveFx, true>;
    friend struct VoicedCascade<fxShredMaster>;
    // The stages after the curve in two loops, the first of three (VoicedDrive::runBacks); in
    // the wide blocks the first of four, one skewed cascade (VoicedCascade).
    static constexpr std::size_t kBackSplit = 3;
    static constexpr std::size_t kCascadeSplit = 4;
    static constexpr bool kCascadeBacks = true;
    template <class Go> static void voice(fxShredMaster& p, Go&& go) noexcept
    {
        DriveStages::Admit admit;
        DriveStages::Scale trim{kTrim};
        go(std::tie(admit, p.m_gain, p.m_highPass),
           std::tie(p.m_dcBlock, p.m_bass.stage(), p.m_treble.stage(), p.m_fixed.stage(), p.m_contour.stage(),
                    p.m_master, trim));
    }
    template <class Form = DriveStages::PlainTicks> void shape(float* x, unsigned n) noexcept
    {
        m_shaper.process(x, n, [this](float* data, unsigned count) { runCurve<Form>(m_curve, data, count); });
    }

    DriveStages::Glide m_gain;
    DriveStages::HighPass m_highPass;
    OversampledShaper m_shaper{OversampledShaper::Fir::BeforeAndAfter};
    DriveCurve m_curve{3.0f};
    DriveStages::DcBlock m_dcBlock;
    BiquadStage m_bass;
    BiquadStage m_treble;
    BiquadStage m_fixed;
    BiquadStage m_contour;
    DriveStages::Glide m_master;
};
