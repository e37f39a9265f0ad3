#pragma once

#include <string>

class CFx;
class ICustomModelBlock;
class IVexaAmpBlock;
class IVexaDistBlock;

// Recognises custom amplifier and pedal blocks by their descriptor's product id ("VexaAmp",
// "VexaDistortion") and reaches their inner block, decorated or not.
class CustomModelBlocks
{
public:
    enum class Kind
    {
        None,
        Amp,
        Pedal
    };

    static constexpr const char* kAmpProduct = "VexaAmp";
    static constexpr const char* kPedalProduct = "VexaDistortion";

    static Kind kindOf(CFx* block);
    static IVexaAmpBlock* ampOf(CFx* block);
    static IVexaDistBlock* pedalOf(CFx* block);
    // The inner block of a custom block of either kind, or null.
    static ICustomModelBlock* modelOf(CFx* block);
    // The metadata's "id" as text, or the block's name() when there is no metadata.
    static std::string idOf(CFx* block, ICustomModelBlock& model);
};
