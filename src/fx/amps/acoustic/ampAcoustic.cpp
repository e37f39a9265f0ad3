/*
 * Feeds the same input to three parallel branches, a body convolution and two filter banks, adds
 * them into the caller's buffer, then shapes the sum with a level taper and three tone peaks. Knob
 * 4 swaps the settings of both banks together. The branches use fixed scratch arrays, so a piece
 * may not exceed BlockChunks::kFrames.
 */
#include "fx/amps/acoustic/ampAcoustic.h"

#include "fx/amps/acoustic/BodyResponses.h"
#include "platform/VectorDSP.h"

#include <algorithm>

namespace
{
constexpr AmpKnob kKnobs[] = {
    {L"Master", 0.7f, AmpRole::Model}, {L"Bass", 0.6f, AmpRole::Model}, {L"Middle", 0.4f, AmpRole::Model},
    {L"Treble", 0.6f, AmpRole::Model}, {nullptr, 1.0f, AmpRole::Model}, // the voicing switch
};
constexpr int kStart[] = {0, 1, 2, 3, 4};
// Knob 0 is absent because it sets a level taper, while knobs 1 to 4 set filters whose
// coefficients depend on the sample rate.
constexpr int kRate[] = {1, 2, 3, 4};
constexpr float kPeakHz[3] = {82.0f, 700.0f, 4500.0f};

using Path = std::array<AmpFilterSpec, 5>;
// Each entry gives a gain in dB, a frequency in Hz and a shape value. The two peaks at 6620 Hz
// stack to 15 + 6 = 21 dB at their centre.
constexpr Path kPathA1 = {highPass(0.0f, 90.7f, 1.18f), peak(-10.0f, 495.0f, 1.52f),
                          peak(-4.92f, 1550.0f, 0.71f), peak(15.0f, 6620.0f, 0.34f),
                          peak(6.0f, 6620.0f, 0.71f)};
constexpr Path kPathB1 = {lowShelf(-15.0f, 565.0f, 0.54f), peak(10.0f, 1840.0f, 0.71f),
                          peak(7.62f, 1190.0f, 3.76f), peak(12.3f, 1950.0f, 2.94f),
                          peak(11.1f, 3950.0f, 1.94f)};
constexpr Path kPathA2 = {peak(4.0f, 90.0f, 1.18f), peak(-10.0f, 495.0f, 1.52f), peak(-4.92f, 1550.0f, 0.71f),
                          highShelf(12.0f, 2500.0f, 3.0f), highShelf(12.0f, 6020.0f, 2.0f)};
constexpr Path kPathB2 = {lowShelf(-3.0f, 1840.0f, 2.0f), peak(2.0f, 230.0f, 2.25f),
                          peak(-2.5f, 630.0f, 2.0f), peak(-4.0f, 1950.0f, 0.44f),
                          peak(11.0f, 3600.0f, 0.25f)};
} // namespace

ampAcoustic::ampAcoustic() : OrderedAmpModel(kKnobs, true, kStart, kRate), conv(BodyResponses::kMartinTaps)
{
    master.setType(3);
    start();
}

void ampAcoustic::configure()
{
    conv.setResponse(BodyResponses::get().acMartinD18.data(), BodyResponses::kMartinTaps);
    bodyGain = 0.4f;
    outputFactor = 1.2f;
}

void ampAcoustic::setVoicing(bool second) noexcept
{
    secondVoicing = second;
    pathA.configure(second ? kPathA2 : kPathA1);
    pathB.configure(second ? kPathB2 : kPathB1);
}

void ampAcoustic::applyKnob(int index, float v)
{
    switch (index)
    {
    case 0:
        master.setKnob(v);
        break;
    case 1:
    case 2:
    case 3:
        // Knob 1 maps to peaks[0] at 82 Hz and knob 3 to peaks[2] at 4500 Hz.
        peaks[static_cast<size_t>(index - 1)].setPK(static_cast<float>(knobDb30(v)), kPeakHz[index - 1],
                                                    1.0f);
        break;
    case 4:
        setVoicing(v >= 0.5f);
        break;
    default:
        break;
    }
}

void ampAcoustic::runPiece(float* x, unsigned n) noexcept
{
    conv.process(x, body.data(), n);
    vDSP_vsmul(body.data(), 1, &bodyGain, body.data(), 1, n);
    // Both copies must be taken before the sum overwrites x; each bank then filters its own copy
    // in place.
    std::copy(x, x + n, a.data());
    std::copy(x, x + n, b.data());
    pathA.process(a.data(), n);
    pathB.process(b.data(), n);
    for (unsigned k = 0; k < n; ++k)
        x[k] = body[k] + a[k] + b[k];
    master.process(x, x, n);
    for (FiltBiQuad& p : peaks)
        p.vDSP_process(x, x, n);
    vDSP_vsmul(x, 1, &outputFactor, x, 1, n);
}
