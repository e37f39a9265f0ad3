/*
 * Sets up and runs the shared last section of a bass chain, driven by the BassTail a model passes
 * in. That struct holds spans, so the filter arrays behind them must outlive the amp. A model
 * calls configureTail() from its own configure() and finish() at the end of runPiece().
 */
#include "fx/amps/bass/BassAmp.h"

#include "platform/VectorDSP.h"

namespace
{
// attack 0.05 s, release 0.2 s, threshold -7.07 dB, ratio 3: the sag of every bass model.
constexpr float kSag[4] = {0.05f, 0.2f, 0.44309822f, 3.0f};
} // namespace

BassAmp::BassAmp(std::span<const AmpKnob> modelKnobs, bool applyUnchanged, std::span<const int> start,
                 std::span<const int> rate, const BassTail& t)
    : OrderedAmpModel(modelKnobs, applyUnchanged, start, rate), tail(t)
{
}

void BassAmp::configureTail() noexcept
{
    if (tail.sag)
        sag.setPowerSupplyHardKnee(kSag[0], kSag[1], kSag[2], kSag[3]);
    post.configure(tail.post);
    bank.configure(tail.bank);
    inputDc.DCBlockSetFc(20.0f);
    outerDc.DCBlockSetFc(20.0f);
}

void BassAmp::finish(float* x, unsigned n) noexcept
{
    if (tail.sag)
        sag.processHardKnee(x, x, n);
    post.process(x, n);
    bank.process(x, n);
    beforeGain(x, n);
    if (tail.outputGain != 1.0f)
        vDSP_vsmul(x, 1, &tail.outputGain, x, 1, n);
}
