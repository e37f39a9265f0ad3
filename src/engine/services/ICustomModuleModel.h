#pragma once

#include <memory>
#include <string>

class CVVariant;

// A block model of a custom amplifier's chain model, bound to one module block.
class ICustomModuleModel
{
public:
    virtual ~ICustomModuleModel() = default;
    virtual std::string paramValueString(int index) = 0;
    // Bytes of binary item `id` of the bound module for that channel.
    virtual int binaryDataSizeOfIndex(int id, int channel) = 0;
    // Copies at most `size` bytes of that item into dst.
    virtual void binaryDataOfIndex(int id, void* dst, unsigned size, int channel) = 0;
    // The property's value, or null when the model has none.
    virtual std::shared_ptr<CVVariant> property(const std::string& name) = 0;
};
