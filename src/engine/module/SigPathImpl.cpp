/*
 * Presents a serial group as an indexed list of blocks by casting between the block and node
 * interfaces; inserting at the count appends.
 */
#include "engine/module/SigPathImpl.h"

#include "engine/module/IBlock.h"

namespace cv::vexa
{
SigPathImpl::SigPathImpl()
{
    ownsItems = false;
    Activate();
}

IBlock* SigPathImpl::getBlock(int index)
{
    return dynamic_cast<IBlock*>(itemAt(index));
}

void SigPathImpl::addBlock(IBlock* block, int index)
{
    auto* node = dynamic_cast<cv::audioprocessor::AudioProcessor*>(block);
    if (node != nullptr && index >= 0 && index <= count())
        Insert(index, node);
}
} // namespace cv::vexa
