#pragma once

#include "engine/services/CustomModelBlocks.h"

#include <string>

class CFx;
class ICustomModelBlock;

// The JSON text a preset carries for a custom amplifier ("Ampdata") or pedal
// ("Distortiondata"): the model, its panel, its metadata and the uploaded background address.
class CustomModelPayload
{
public:
    using Kind = CustomModelBlocks::Kind;

    // block: the decorated block, whose name() is the model's identifier.
    static std::string write(CFx* block, ICustomModelBlock& model, Kind kind);
    // Applies a payload read from a preset. Text that is not a JSON object, or whose "metaData"
    // is not an object, changes nothing; a metadata "id" that is not a safe folder name is
    // refused with its metadata.
    static void apply(const std::string& text, ICustomModelBlock& model, Kind kind);
};
