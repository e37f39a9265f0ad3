#pragma once

#include "fx/amps/FixedAmpModel.h"

#include <span>

// A fixed amp model whose knobs are applied in orders of its own: all of them at construction,
// and after a rate change only those whose blocks depend on the rate (every other knob keeps
// what it set). The block runs its once-per-block steps (glides, blends) first, then the chain
// in pieces of BlockChunks::kFrames, so that the chain's scratch buffers never grow with the
// host's block and a block of any length gives what the same samples give in one piece.
class OrderedAmpModel : public FixedAmpModel
{
public:
    void onSampleRateChanged() final;

protected:
    OrderedAmpModel(std::span<const AmpKnob> knobs, bool applyUnchanged, std::span<const int> startOrder,
                    std::span<const int> rateOrder);

    // Configures every block, then applies the knobs in the construction order.
    void start();

    // Once per block, before the chain.
    virtual void beginBlock() noexcept {}
    // The chain over a piece of at most BlockChunks::kFrames frames, in place.
    virtual void runPiece(float* x, unsigned n) noexcept = 0;

    // The knob's switch as the bass and acoustic models read it: on above 0.5.
    static bool isOn(float value) noexcept { return value > 0.5f; }

private:
    void processChannel(float* x, unsigned n) noexcept final;
    void applyInOrder(std::span<const int> order);

    std::span<const int> startOrder;
    std::span<const int> rateOrder;
};
