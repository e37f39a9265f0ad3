#pragma once

#include "fx/drive/BiquadStage.h"
#include "fx/drive/DriveCurve.h"
#include "fx/drive/DriveFx.h"
#include "fx/drive/DriveStages.h"
#include "fx/drive/OversampledShaper.h"

// "KELTO.ShredMaster": gain taper (type 1), 154 Hz high-pass, the drive curve (input gain 3)
// between anti-alias FIRs at twice the rate, DC blocker (pole 0.997), bass peak at 120 Hz and
// treble peak at 3500 Hz (-9 .. +9 dB), a fixed -6 dB peak at 500 Hz, contour cut at 1000 Hz
// (0 .. -9 dB), master taper (type 3), trim 0.3. Parameters: gain, bass, contour, treble, master.
class fxShredMaster final : public DriveFx
{
public:
    static constexpr float kTrim = 0.3f;

    fxShredMaster();

    // For tests and tools.
    const FiltBiQuad& contour() const noexcept { return m_contour.filter(); }

protected:
    void prepareRate() override;
    void applyParameter(int index, float value) override;
    void render(const float* in, float* out, unsigned n) noexcept override;

private:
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
