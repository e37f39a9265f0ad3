#include "engine/preset/PresetValueCheck.h"

#include "engine/xml/TiXmlElement.h"
#include "model/CVLogWithSrcLocation.h"

#include <cmath>

namespace
{
// The block an element belongs to: the descriptor of the element or of the nearest one above it.
std::string blockOf(const TiXmlElement& at)
{
    for (const TiXmlNode* node = &at; node != nullptr; node = node->Parent())
        if (const TiXmlElement* e = node->ToElement(); e != nullptr && e->Attribute("descriptor") != nullptr)
            return e->Attribute("descriptor");
    return at.Value();
}
} // namespace

bool PresetValueCheck::parameterIndex(const TiXmlElement& at, const std::string& block, int index, int count)
{
    if (index >= 0 && index < count)
        return true;
    CVLogWithSrcLocation(__FILE__, __LINE__,
                         "[ERROR] preset: %s has no parameter %d (it has %d), line %d skipped", block.c_str(),
                         index, count, at.Row());
    return false;
}

bool PresetValueCheck::controller(const TiXmlElement& at, const std::string& block, int param, int cc)
{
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

bool PresetValueCheck::finite(const TiXmlElement& at, const char* what, int index, float value)
{
    if (std::isfinite(value))
        return true;
    CVLogWithSrcLocation(
        __FILE__, __LINE__,
        "[ERROR] %s: parameter %d refused the value %f, not a finite number (%.40s, line %d)", what, index,
        static_cast<double>(value), blockOf(at).c_str(), at.Row());
    return false;
}
