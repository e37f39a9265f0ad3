#pragma once

#include "engine/services/ICustomModelBlock.h"

class ICustomModuleModel;
namespace cv::vexa
{
class ISigPath;
}

// A custom amplifier's inner block: its model, its own chain of module blocks and the block
// models of its chain model.
class IVexaAmpBlock : public ICustomModelBlock
{
public:
    // The running module chain ("vexa.preamp", "vexa.tonestack", ... blocks).
    virtual cv::vexa::ISigPath& moduleChain() = 0;
    // The stored data the model was loaded from listed a chain block of that id.
    virtual bool hadBlockOriginally(const std::string& id) = 0;
    // The rendered amplifier icon as a PNG data URL.
    virtual std::string mossHarborIconData() = 0;
    // The first block model of the chain model whose "id" is `id`, or null.
    virtual ICustomModuleModel* chainModelBlock(const std::string& id) = 0;
};
