#pragma once

#include "engine/graph/SerialAudioProcessorGroup.h"
#include "engine/module/ISigPath.h"

namespace cv::vexa
{
// A serial group of module blocks; it owns none of them and is active from the start. Edits
// take the group lock and wait for the block in progress.
class SigPathImpl : public ISigPath, public cv::audioprocessor::SerialAudioProcessorGroup
{
public:
    SigPathImpl();

    int blockCount() override { return count(); }
    IBlock* getBlock(int index) override;
    void addBlock(IBlock* block, int index) override;
    void removeBlock(int index) override { Remove(index); }
    void exchangeBlock(int i, int j) override { Exchange(i, j); }
};
} // namespace cv::vexa
