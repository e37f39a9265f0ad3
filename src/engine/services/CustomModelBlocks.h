#pragma once

#include <json/json.h>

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
    // A member read as text: strings as they are, numbers and booleans printed, "" otherwise.
    static std::string text(const Json::Value& member);
    // object[name], or null when object is not an object (jsoncpp throws for those).
    static const Json::Value& member(const Json::Value& object, const char* name);
};
