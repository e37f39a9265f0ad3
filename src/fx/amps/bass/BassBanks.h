/*
 * Holds constant filter settings that bass models hand to BassAmp as spans through BassTail. The
 * arrays have static storage, so those spans stay valid for the whole program. Each entry gives a
 * gain in dB, a frequency in Hz and a shape value, and the type Bank rejects a ninth filter at
 * compile time.
 */
#pragma once

#include "fx/amps/AmpFilter.h"

#include <array>

// The output banks of the bass models (eight filters, run sample by sample, in order) and the
// post filters more than one model shares.
namespace BassBanks
{
using Bank = std::array<AmpFilterSpec, 8>;

// The pass filters at 81 and 3070 Hz bound the band; the +3 dB peak at 5000 Hz lies above the
// low-pass corner and so only softens its slope.
inline constexpr Bank kSVT = {
    perSample(peak(3.0f, 88.7f, 2.0f)),        perSample(peak(-5.0f, 120.0f, 4.0f)),
    perSample(highShelf(1.0f, 1000.0f, 4.0f)), perSample(peak(-12.0f, 410.0f, 0.78f)),
    perSample(peak(-5.0f, 1880.0f, 2.0f)),     perSample(peak(3.0f, 5000.0f, 1.0f)),
    perSample(lowPass(0.0f, 3070.0f, 1.0f)),   perSample(highPass(0.0f, 81.0f, 1.08f)),
};

// The deepest cut, -10 dB at 3690 Hz, sits just above the boosts at 1300 and 2700 Hz.
inline constexpr Bank kRedhead = {
    perSample(peak(-6.0f, 150.0f, 3.0f)),    perSample(peak(-3.0f, 73.0f, 2.0f)),
    perSample(peak(-6.0f, 500.0f, 1.0f)),    perSample(peak(4.0f, 1300.0f, 2.0f)),
    perSample(lowPass(0.0f, 7170.0f, 0.7f)), perSample(peak(-10.0f, 3690.0f, 3.0f)),
    perSample(peak(3.0f, 2700.0f, 4.0f)),    perSample(highPass(0.0f, 80.7f, 0.71f)),
};

// The cuts at 298, 514 and 857 Hz overlap into one broad dip.
inline constexpr Bank kGK800 = {
    perSample(highPass(0.0f, 80.7f, 0.7f)),  perSample(peak(-5.0f, 63.0f, 2.0f)),
    perSample(peak(-2.0f, 165.0f, 2.0f)),    perSample(peak(-3.0f, 857.0f, 1.0f)),
    perSample(peak(-8.0f, 514.0f, 2.0f)),    perSample(peak(-8.0f, 298.0f, 1.0f)),
    perSample(lowPass(0.0f, 6180.0f, 0.7f)), perSample(peak(3.0f, 2340.0f, 0.7f)),
};

// Has no low-pass: the -15 dB shelf at 8650 Hz lowers the top instead.
inline constexpr Bank kAcoustic360 = {
    perSample(peak(3.0f, 1040.0f, 3.0f)),     perSample(peak(3.0f, 125.0f, 2.0f)),
    perSample(highPass(0.0f, 60.0f, 0.707f)), perSample(peak(-8.0f, 205.0f, 2.0f)),
    perSample(peak(-12.0f, 533.0f, 1.0f)),    perSample(peak(9.0f, 2410.0f, 0.5f)),
    perSample(peak(-6.0f, 4480.0f, 3.0f)),    perSample(highShelf(-15.0f, 8650.0f, 3.0f)),
};

// Far above both corners the two high shelves add up to -11 - 5 = -16 dB, before the low-pass
// takes its share.
inline constexpr Bank kB15 = {
    perSample(highPass(0.0f, 81.0f, 0.7f)),     perSample(peak(-10.0f, 541.0f, 1.5f)),
    perSample(peak(3.0f, 140.0f, 1.0f)),        perSample(highShelf(-11.0f, 4000.0f, 4.0f)),
    perSample(peak(-4.0f, 300.0f, 2.0f)),       perSample(peak(6.0f, 2900.0f, 1.0f)),
    perSample(highShelf(-5.0f, 8870.0f, 4.0f)), perSample(lowPass(0.0f, 10000.0f, 0.7f)),
};

// Post filters of "GK800" and "GK700RBII".
inline constexpr std::array<AmpFilterSpec, 3> kPostGK = {
    lowShelf(3.5f, 150.0f, 3.0f), peak(3.0f, 200.0f, 1.15f), highShelf(-1.0f, 2500.0f, 2.0f)};
// Post filters of "PowerAmp" and "OrangeAD200".
inline constexpr std::array<AmpFilterSpec, 3> kPostPowerAmp = {
    peak(6.5f, 100.0f, 1.0f), peak(-2.5f, 500.0f, 0.7f), highShelf(3.5f, 2500.0f, 2.0f)};
// Post filters of "SVT" and "Acoustic360".
inline constexpr std::array<AmpFilterSpec, 2> kPostSVT = {peak(4.5f, 200.0f, 1.14f),
                                                          lowPass(0.0f, 8130.0f, 0.71f)};
} // namespace BassBanks
