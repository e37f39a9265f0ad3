#pragma once

#include "dsp/BlockChunks.h"
#include "dsp/FiltBiQuad.h"
#include "fx/amps/OrderedAmpModel.h"
#include "fx/amps/acoustic/BodyConvolver.h"

#include <array>
#include <string>

// "AcousticImg": the input convolved with one of six bodies (knob 6, or knob 1, which also sets
// knob 6) and scaled by the body's gain, bass, middle and treble peaks over the body, then the
// dry input mixed back (knob 2) and the output level (knob 0). Every knob is named "Knob".
class ampAcousticImg final : public OrderedAmpModel
{
public:
    ampAcousticImg();

    // Knobs 0, 3, 4 and 5 in dB; knob 1 the name of the body that runs (chosen by knob 6).
    std::wstring getParameterText(int index) override;

    static const wchar_t* bodyName(int body) noexcept;

    int body() const noexcept { return bodyIndex; }
    float bodyGain() const noexcept { return gain; }
    const BodyConvolver& convolver() const noexcept { return conv; }
    double outputLevel() const noexcept { return level; }
    const FiltBiQuad& tonePeak(int band) const noexcept { return peaks[static_cast<size_t>(band)]; }

private:
    void configure() override {}
    void applyKnob(int index, float value) override;
    void runPiece(float* x, unsigned n) noexcept override;
    void selectBody(float value) noexcept;

    BodyConvolver conv;
    int bodyIndex = 5;
    float gain = 0.8f;
    std::array<FiltBiQuad, 3> peaks; // 82, 700, 4500 Hz
    float mix = 0.0f;
    double level = 1.0;
    std::array<float, BlockChunks::kFrames> wet{};
};
