#pragma once

#include "dsp/TwinLagShifter.h"
#include "dsp/pitch/PitchShifter.h"
#include "fx/drive/BiquadStage.h"

#include <memory>

// The octave-up copy of the octave fuzz: a pitch shifter one octave up, then a 150 Hz
// high-pass and a 3000 Hz low-pass (Q 0.7). Each block is fed to the shifter and as many
// samples asked back; positions it does not return keep the block itself (no latency is
// compensated). Blocks of up to kMaxBlock frames; set-up off the audio thread.
class OctaveUp
{
public:
    static constexpr unsigned kMaxBlock = 512;

    explicit OctaveUp(std::unique_ptr<PitchShifter> shifter);

    // Shifter settings and filters for LibCommon::sampleRate; grows the shifter's buffers.
    void prepare();
    // Drops what the shifter holds.
    void clear() noexcept { pitch.clear(); }
    // The second channel's copy: its shifter is fed late from now on, so that its window work
    // lands in other blocks than the first channel's.
    void lagBehind() noexcept { pitch.lagBehind(); }
    // The filtered octave copy of x[0..n), n <= kMaxBlock; valid until the next call.
    const float* process(const float* x, unsigned n) noexcept;

    const TwinLagShifter& shifter() const noexcept { return pitch; }

private:
    TwinLagShifter pitch;
    BiquadStage highPass;
    BiquadStage lowPass;
    float octave[kMaxBlock] = {};
};
