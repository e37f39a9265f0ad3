#pragma once

#include "fx/drive/BiquadStage.h"
#include "fx/drive/DriveCurve.h"
#include "fx/drive/DriveFx.h"
#include "fx/drive/DriveStages.h"
#include "fx/drive/OversampledShaper.h"
#include "fx/drive/VoicedDrive.h"

// "KELTO.BKTubeDriver": drive taper (type 1), 100 Hz high-pass, the drive curve between
// anti-alias FIRs at twice the rate, DC blocker (pole 0.997), treble shelf at 3500 Hz and bass
// shelf at 150 Hz (-10 .. +10 dB), a fixed -6 dB peak at 500 Hz, level taper (type 3), trim 0.5.
// Parameters: level, treble, bass, drive.
class fxBKTubeDriver final : public VoicedDrive<fxBKTubeDriver, DriveFx, true>
{
public:
    static constexpr float kTrim = 0.5f;

    fxBKTubeDriver();

    // For tests and tools.
    const FiltBiQuad& treble() const noexcept { return m_treble.filter(); }
    const FiltBiQuad& bass() const noexcept { return m_bass.filter(); }
    const FiltBiQuad& mid() const noexcept { return m_mid.filter(); }

protected:
    void prepareRate() override;
    void applyParameter(int index, float value) override;

private:
    friend class VoicedDrive<fxBKTubeDriver, DriveFx, true>;
    friend struct VoicedCascade<fxBKTubeDriver>;
    // The stages after the curve in one skewed cascade in the wide blocks (VoicedCascade).
    static constexpr bool kCascadeBacks = true;
    template <class Go> static void voice(fxBKTubeDriver& p, Go&& go) noexcept
    {
        DriveStages::Admit admit;
        DriveStages::Scale trim{kTrim};
        go(std::tie(admit, p.m_drive, p.m_highPass),
           std::tie(p.m_dcBlock, p.m_treble.stage(), p.m_bass.stage(), p.m_mid.stage(), p.m_level, trim));
    }
    template <class Form = DriveStages::PlainTicks> void shape(float* x, unsigned n) noexcept
    {
        m_shaper.process(x, n, [this](float* data, unsigned count) { runCurve<Form>(m_curve, data, count); });
    }

    DriveStages::Glide m_drive;
    DriveStages::HighPass m_highPass;
    OversampledShaper m_shaper{OversampledShaper::Fir::BeforeAndAfter};
    DriveCurve m_curve{1.0f};
    DriveStages::DcBlock m_dcBlock;
    BiquadStage m_treble;
    BiquadStage m_bass;
    BiquadStage m_mid;
    DriveStages::Glide m_level;
};
