#pragma once

#include "dsp/BlockChunks.h"
#include "dsp/FiltBiQuad.h"
#include "dsp/Taper.h"
#include "dsp/tonestack/Tonestack.h"
#include "fx/amps/AmpQuarticTube.h"
#include "fx/amps/bass/BassAmp.h"
#include "fx/amps/bass/DryBlend.h"

#include <array>
#include <string>

// "Acoustic360": the preamp volume, the "JCM800" tone stack (middle fixed at 0.8), a mid peak
// with six selectable centres, a driven quartic stage blended with the dry signal (the dry term
// subtracted), a second quartic stage, sag, post filters and the output bank. Every knob is
// named "Knob"; knob 5 reads as its centre in Hz.
class ampAcoustic360 final : public BassAmp
{
public:
    ampAcoustic360();

    std::wstring getParameterText(int index) override;

    // The centre (Hz) knob 5 selects at v, compared in double.
    static int midCentreHz(float v) noexcept;

    const Tonestack& toneStack() const noexcept { return tones; }
    const FiltBiQuad& midPeak() const noexcept { return mid; }
    float midCentre() const noexcept { return centre; }
    const AmpQuarticTube& tube(int which) const noexcept { return which == 0 ? tubeA : tubeB; }
    const DryBlend& blend() const noexcept { return dryBlend; }

private:
    void configure() override;
    void applyKnob(int index, float value) override;
    void beginBlock() noexcept override { dryBlend.step(); }
    void runPiece(float* x, unsigned n) noexcept override;
    float toneKnob(int k, int index, float v) const noexcept { return k == index ? v : knob(k); }

    Taper preamp;
    Tonestack tones;
    FiltBiQuad mid;
    float centre = 200.0f;
    float midGainDb = 0.0f;
    AmpQuarticTube tubeA, tubeB;
    FiltOnePole dcA, dcBlend, dcB;
    DryBlend dryBlend;
    std::array<float, BlockChunks::kFrames> dry{};
};
