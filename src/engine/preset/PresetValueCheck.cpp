/*
 * Range checks for the numbers a preset uses as indexes. Each returns true silently when the value
 * fits; otherwise it logs the value, the block and the element's row, and returns false. Nothing
 * is clamped or changed here, so the caller has to act on the result.
 */
#include "engine/preset/PresetValueCheck.h"

#include "engine/xml/TiXmlElement.h"
#include "model/CVLogWithSrcLocation.h"

bool PresetValueCheck::parameterIndex(const TiXmlElement& at, const std::string& block, int index, int count)
{
    // The upper bound is exclusive: with a count of 4, indexes 0 to 3 pass, and with a count of 0
    // none does.
    if (index >= 0 && index < count)
        return true;
    CVLogWithSrcLocation(__FILE__, __LINE__,
                         "[ERROR] preset: %s has no parameter %d (it has %d), line %d skipped", block.c_str(),
                         index, count, at.Row());
    return false;
}

bool PresetValueCheck::controller(const TiXmlElement& at, const std::string& block, int param, int cc)
{
    // Here the upper bound is inclusive, so 127 passes and 128 does not.
    if (cc >= 0 && cc <= kLastController)
        return true;
    CVLogWithSrcLocation(__FILE__, __LINE__,
                         "[ERROR] preset: MIDI controller %d for parameter %d of %s is not 0 to %d, line %d "
                         "not bound",
                         cc, param, block.c_str(), kLastController, at.Row());
    return false;
}

bool PresetValueCheck::automationSlot(const TiXmlElement& at, const std::string& block, int param, int slot,
                                      int slots)
{
    if (slot >= 0 && slot < slots)
        return true;
    CVLogWithSrcLocation(__FILE__, __LINE__,
                         "[ERROR] preset: automation slot %d for parameter %d of %s is not 0 to %d, line %d "
                         "not bound",
                         slot, param, block.c_str(), slots - 1, at.Row());
    return false;
}
