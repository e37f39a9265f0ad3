#pragma once

namespace cv::vexa
{
class IBlock;

// A chain of module blocks (a custom amplifier's or pedal's). Indices outside the chain change
// nothing.
class ISigPath
{
public:
    virtual ~ISigPath() = default;
    virtual int blockCount() = 0;
    virtual IBlock* getBlock(int index) = 0;
    virtual void addBlock(IBlock* block, int index) = 0;
    virtual void removeBlock(int index) = 0;
    virtual void exchangeBlock(int i, int j) = 0;
};
} // namespace cv::vexa
