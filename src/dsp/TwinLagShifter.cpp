/*
 * Sets up both feeds; direct is declared before staggered because the move empties wrapped.
 */
#include "dsp/TwinLagShifter.h"

#include <utility>

TwinLagShifter::TwinLagShifter(std::unique_ptr<PitchShifter> wrapped)
    : direct(wrapped.get()), staggered(std::move(wrapped)), feed(direct)
{
}
