#pragma once

#include "dsp/pitch/PitchShifter.h"
#include "fx/drive/DriveFx.h"
#include "fx/drive/OctaveUp.h"
#include "fx/drive/OversampledShaper.h"
#include "fx/drive/ShelfTone.h"
#include "fx/drive/ToneKnob.h"

#include <memory>

// "KELTO.FuzzFactory": 20 Hz input high-pass, gain knob on the fuzzVol tables, half of it
// blended with the octave-up copy, the fuzz clipper between anti-alias FIRs at twice the rate,
// 60 Hz high-pass, 3000 Hz low-pass, 1500 Hz treble-cut shelf, dry/wet mix, volume taper
// (type 3) and a trim of 0.3. Parameters: volume, gain, tone, mix, octave level. reset() drops
// what the pitch shifter holds, so that switching on never replays old audio.
class fxZvexFuzzFactory final : public DriveFx
{
public:
    static constexpr float kTrim = 0.3f;

    fxZvexFuzzFactory();
    // With the pitch shifter given (tests put a spy here).
    explicit fxZvexFuzzFactory(std::unique_ptr<PitchShifter> shifter);

    void reset() override;

    // out = 0.5 out + 0.5 level octave, in double precision.
    static void blend(float* out, const float* octave, float level, unsigned n) noexcept;

    // For tests and tools.
    const ToneKnob& gainStage() const noexcept { return m_knob; }
    const ShelfTone& tone() const noexcept { return m_tone; }
    const OctaveUp& octave() const noexcept { return m_octave; }

protected:
    void prepareRate() override;
    void applyParameter(int index, float value) override;
    void render(const float* in, float* out, unsigned n) noexcept override;
    // One channel after the other, the twin's octave shifter fed late (see OctaveUp::lagBehind).
    bool hasTwinPath() const noexcept override { return true; }
    void renderTwin(DriveFx& twinFx, const float* in, float* out, const float* twinIn, float* twinOut,
                    unsigned n) noexcept override;

private:
    static constexpr unsigned kPiece = OctaveUp::kMaxBlock;

    void renderPiece(const float* in, float* out, unsigned n, DriveStages::Bands& gain) noexcept;

    DriveStages::HighPass m_inputHighPass;
    ToneKnob m_knob;
    OctaveUp m_octave;
    float m_fOctave = 0.0f;
    OversampledShaper m_shaper{OversampledShaper::Fir::BeforeAndAfter};
    DriveStages::HighPass m_outputHighPass;
    DriveStages::LowPass m_outputLowPass;
    ShelfTone m_tone;
    float m_fMix = 1.0f;
    DriveStages::Glide m_volume;
    float m_dry[kPiece] = {};
};
