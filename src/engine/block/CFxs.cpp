/*
 * Manages a chain's blocks, resetting effects before a swap and deleting remaining items only when
 * the chain owns them.
 */
#include "engine/block/CFxs.h"

#include "engine/block/CFx.h"

CFxs::~CFxs()
{
    if (ownsItems)
        for (AudioProcessor* item : items)
            delete item;
}

void CFxs::resetBlock(AudioProcessor* item)
{
    if (auto* block = dynamic_cast<CFx*>(item))
        block->Reset();
}

void CFxs::Exchange(int i, int j)
{
    resetBlock(itemAt(i));
    resetBlock(itemAt(j));
    SerialAudioProcessorGroup::Exchange(i, j);
}

void CFxs::Clear()
{
    // Going backwards keeps the remaining indexes valid.
    for (int i = count() - 1; i >= 0; --i)
        Remove(i);
}
