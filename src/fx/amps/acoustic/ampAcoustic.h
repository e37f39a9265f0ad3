#pragma once

#include "dsp/BlockChunks.h"
#include "dsp/FiltBiQuad.h"
#include "dsp/Taper.h"
#include "fx/amps/AmpFilterBank.h"
#include "fx/amps/OrderedAmpModel.h"
#include "fx/amps/acoustic/BodyConvolver.h"

#include <array>

// "Acoustic": the acMartinD18 body (gain 0.4) plus two five-filter voicing paths of the input
// (two voicings, chosen by knob 4), then the master and the bass, middle and treble peaks.
class ampAcoustic final : public OrderedAmpModel
{
public:
    ampAcoustic();

    // 1 below 0.5, else 2.
    int voicing() const noexcept { return secondVoicing ? 2 : 1; }
    const AmpFilterBank& path(int which) const noexcept { return which == 0 ? pathA : pathB; }
    const FiltBiQuad& tonePeak(int band) const noexcept { return peaks[static_cast<size_t>(band)]; }
    const BodyConvolver& convolver() const noexcept { return conv; }

private:
    void configure() override;
    void applyKnob(int index, float value) override;
    void runPiece(float* x, unsigned n) noexcept override;
    void setVoicing(bool second) noexcept;

    BodyConvolver conv;
    float bodyGain = 0.4f;
    float outputFactor = 1.2f;
    bool secondVoicing = true;
    AmpFilterBank pathA, pathB;
    Taper master;
    std::array<FiltBiQuad, 3> peaks; // 82, 700, 4500 Hz
    std::array<float, BlockChunks::kFrames> body{}, a{}, b{};
};
