#pragma once

#include "dsp/BlockChunks.h"
#include "dsp/FiltBiQuad.h"
#include "fx/amps/AmpFilterBank.h"
#include "fx/amps/OrderedAmpModel.h"
#include "fx/amps/acoustic/BodyConvolver.h"

#include <array>
#include <string>

// "AcousticPro": the dry input (less half the body amount) plus the body convolution ("Body"
// times the chosen body's gain), through the top peak, three fixed filters, the mid and string
// peaks, then twice the presence level.
class ampAcousticPro final : public OrderedAmpModel
{
public:
    ampAcousticPro();

    // "Mid", "Top" and "Presence" in dB.
    std::wstring getParameterText(int index) override;

    int body() const noexcept { return bodyIndex; }
    float bodyGain() const noexcept { return gain; }
    const BodyConvolver& convolver() const noexcept { return conv; }
    double presenceLevel() const noexcept { return presence; }
    const FiltBiQuad& midPeak() const noexcept { return mid; }
    const FiltBiQuad& topPeak() const noexcept { return top; }
    const FiltBiQuad& stringPeak() const noexcept { return strings; }

private:
    void configure() override;
    void applyKnob(int index, float value) override;
    void runPiece(float* x, unsigned n) noexcept override;

    BodyConvolver conv;
    int bodyIndex = 5;
    float gain = 0.8f;
    float amount = 0.0f; // "Body"
    FiltBiQuad mid, top, strings;
    AmpFilterBank fixed;
    double presence = 1.0;
    float outputFactor = 2.0f;
    std::array<float, BlockChunks::kFrames> wet{};
};
