#pragma once

#include "engine/graph/SerialAudioProcessorGroup.h"

// A chain of blocks: the root chain of the signal path and each branch of a dual path.
// An owning chain destroys its remaining items with itself.
class CFxs : public cv::audioprocessor::SerialAudioProcessorGroup
{
public:
    ~CFxs() override;

    std::string name() override { return "CFxs"; }
    // Resets both blocks (their effects start from silence), then swaps them.
    void Exchange(int i, int j) override;
    // Removes the items from the last to the first.
    void Clear();

    // Resets the item when it is an effect block.
    static void resetBlock(cv::audioprocessor::AudioProcessor* item);
};
