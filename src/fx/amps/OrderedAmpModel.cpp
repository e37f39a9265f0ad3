/*
 * Applies knobs by walking an index list over the stored values, one list at start and another
 * after a rate change, each time after configure(). An audio block gets one beginBlock() call,
 * then goes through the chain piece by piece.
 */
#include "fx/amps/OrderedAmpModel.h"

#include "dsp/BlockChunks.h"

OrderedAmpModel::OrderedAmpModel(std::span<const AmpKnob> modelKnobs, bool applyUnchanged,
                                 std::span<const int> start, std::span<const int> rate)
    : FixedAmpModel(modelKnobs, applyUnchanged), startOrder(start), rateOrder(rate)
{
}

void OrderedAmpModel::start()
{
    configure();
    applyInOrder(startOrder);
}

void OrderedAmpModel::onSampleRateChanged()
{
    configure();
    applyInOrder(rateOrder);
}

void OrderedAmpModel::applyInOrder(std::span<const int> order)
{
    // Indices outside the parameter range are skipped; one listed twice is applied twice.
    for (int index : order)
        if (index >= 0 && index < getNumParameters())
            applyKnob(index, knob(index));
}

void OrderedAmpModel::processChannel(float* x, unsigned n) noexcept
{
    beginBlock();
    BlockChunks::forEach(n, [this, x](unsigned done, unsigned count) noexcept { runPiece(x + done, count); });
}
