#pragma once

#include "engine/services/ICustomModelBlock.h"

// A custom pedal's inner block.
class IVexaDistBlock : public ICustomModelBlock
{
public:
    // The pedal's background image cut with the mask of its panel style, as a PNG data URL.
    virtual std::string customBackgroundData() = 0;
};
