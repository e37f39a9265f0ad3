#pragma once

#include "fx/drive/BiquadStage.h"
#include "fx/drive/DriveFx.h"
#include "fx/drive/DriveStages.h"
#include "fx/drive/OversampledShaper.h"
#include "fx/drive/ToneKnob.h"

// "MaestroBassmaster": the "Fuzz" chain behind a 293 Hz high-pass, with a 20 Hz output
// high-pass and a +8 dB low shelf at 200 Hz, summed with the unfiltered input. Parameters: fuzz
// level, gain, direct level (both levels on the fuzz level law). Unchanged values are ignored.
class fxBrassMaster final : public DriveFx
{
public:
    fxBrassMaster();

    // For tests and tools.
    const ToneKnob& gainStage() const noexcept { return m_knob; }

protected:
    void prepareRate() override;
    void applyParameter(int index, float value) override;
    void render(const float* in, float* out, unsigned n) noexcept override;

private:
    static constexpr unsigned kPiece = 512;

    void renderPiece(const float* in, float* out, unsigned n, DriveStages::Bands& gain) noexcept;

    DriveStages::HighPass m_inputHighPass;
    ToneKnob m_knob;
    OversampledShaper m_shaper{OversampledShaper::Fir::AfterOnly};
    DriveStages::HighPass m_outputHighPass;
    BiquadStage m_shelf;
    float m_fFuzzLevel = 0.0f;
    float m_fDirectLevel = 0.0f;
    float m_dry[kPiece] = {};
};
