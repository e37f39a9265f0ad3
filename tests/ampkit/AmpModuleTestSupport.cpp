/*
 * Runs mono modules block by block and computes the complex filter responses that tests compare
 * them with. The responses insert delay(), the value of z^-1 at one frequency, into a transfer
 * function, so they keep phase and can be summed like parallel filters. switchOn reads
 * LibCommon::sampleRate, so the rate must be set before it is called.
 */
#include "AmpModuleTestSupport.h"

#include "dsp/FiltBiQuad.h"
#include "dsp/GainKnob.h"

#include <cmath>
#include <numbers>

namespace ampkit::test
{
namespace
{
std::complex<double> delay(double hz, double fs)
{
    return std::polar(1.0, -2.0 * std::numbers::pi * hz / fs); // z^-1
}
} // namespace

void switchOn(IFxCommon& fx, int block)
{
    fx.powerOn(true);
    std::vector<float> silence(static_cast<size_t>(block), 0.0f);
    // At 44100 Hz with blocks of 64 this is 2 * 132 + 256 = 520 frames, which the loop rounds up
    // to nine blocks.
    const int frames = 2 * static_cast<int>(LibCommon::sampleRate * 0.003f) + 4 * block;
    for (int done = 0; done < frames; done += block)
        runMono(fx, silence, block);
}

std::vector<float> runMono(IFxCommon& fx, const std::vector<float>& in, int block)
{
    std::vector<float> x = in;
    std::vector<float> y(in.size(), 0.0f);
    for (size_t at = 0; at < in.size(); at += static_cast<size_t>(block))
    {
        float* ip = x.data() + at;
        float* op = y.data() + at;
        IFxCommon::ProcessParam p;
        p.iChannels = 1;
        // The last block may be short: 1000 samples in blocks of 64 end with one of 40.
        p.iFrames = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(block), in.size() - at));
        p.in = &ip;
        p.out = &op;
        fx.process(p);
    }
    return y;
}

std::complex<double> biquadAt(const FiltBiQuad& f, double hz, double fs)
{
    const FiltBiQuad::Coeffs c = f.getCoeffs();
    const std::complex<double> z1 = delay(hz, fs);
    const std::complex<double> z2 = z1 * z1;
    // The leading 1 stands for a0, so the coefficients must already be normalised, with a1 and a2
    // subtracted in the recursion.
    return (static_cast<double>(c.b0) + static_cast<double>(c.b1) * z1 + static_cast<double>(c.b2) * z2) /
           (1.0 + static_cast<double>(c.a1) * z1 + static_cast<double>(c.a2) * z2);
}

std::complex<double> onePoleLowPassAt(double v, double hz, double fs)
{
    return v / (1.0 - (1.0 - v) * delay(hz, fs));
}

std::complex<double> dcBlockerAt(double fc, double hz, double fs)
{
    const double r = std::exp(-2.0 * std::numbers::pi * fc / fs);
    const std::complex<double> z1 = delay(hz, fs);
    return (1.0 - z1) / (1.0 - r * z1);
}

std::complex<double> gainKnobAt(const GainKnob& k, double hz, double fs)
{
    const std::complex<double> low = onePoleLowPassAt(k.getLowFilter().getB0(), hz, fs);
    const std::complex<double> high = onePoleLowPassAt(k.getHighFilter().getB0(), hz, fs);
    // The three band weights add up to 1, so equal targets give a flat response: three gains of 2
    // yield 2 at every frequency.
    return low * static_cast<double>(k.getTarget(0)) + (high - low) * static_cast<double>(k.getTarget(1)) +
           (1.0 - high) * static_cast<double>(k.getTarget(2));
}
} // namespace ampkit::test
