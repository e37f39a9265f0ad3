/*
 * Presents a tone stack whose visible parameters depend on its selected type. Each access
 * translates the outer index through the current table row before it reaches the owned module.
 * Setting outer index 0 can change the row, and with it the count and the meaning of the other
 * indexes.
 */
#include "ampkit/tone/vexaTonestackReorderParameter.h"

#include "ampkit/tone/vexaTonestack.h"

const uint32_t vexaTonestackReorderParameter::MappingTables[5][7] = {
    {3, 1, 2, 3, 0, 0, 0},  {3, 4, 6, 10, 0, 0, 0},  {4, 4, 7, 6, 10, 0, 0},
    {4, 4, 6, 8, 10, 0, 0}, {6, 4, 5, 6, 7, 10, 11},
};

// Codes 9, 10 and 12 to 14 lead to rows whose inner indexes start at 4, the equaliser's bands; row
// 0 shows the three passive knobs.
const int32_t vexaTonestackReorderParameter::tonestackTypeToTopologyType[16] = {0, 0, 0, 0, 0, 0, 0, 0,
                                                                                0, 3, 2, 0, 1, 1, 4, 0};

vexaTonestackReorderParameter::vexaTonestackReorderParameter() : DecoratorFx(new vexaTonestack(), true) {}

void vexaTonestackReorderParameter::setParameter(int index, float value)
{
    const int inner = translatedIndexOfOriginalIndex(index);
    if (inner < 0)
        return;
    DecoratorFx::setParameter(inner, value);
    if (index == 0)
    {
        // The row follows the type the module keeps (a refused value leaves both alone): an
        // exact code selects its row; any other value runs a passive model, whose knobs are
        // those of row 0.
        const int code = AmpModuleFx::exactCode(DecoratorFx::getParameter(0), 16);
        // A stored 0.009 is code 9 and selects row 3, where outer index 3 reaches inner index 8.
        row = code >= 0 ? tonestackTypeToTopologyType[code] : 0;
    }
}

float vexaTonestackReorderParameter::getParameter(int index)
{
    const int inner = translatedIndexOfOriginalIndex(index);
    return inner < 0 ? 0.0f : DecoratorFx::getParameter(inner);
}

std::wstring vexaTonestackReorderParameter::getParameterText(int index)
{
    const int inner = translatedIndexOfOriginalIndex(index);
    return inner < 0 ? std::wstring() : DecoratorFx::getParameterText(inner);
}

int vexaTonestackReorderParameter::getNumParameters()
{
    // The result can change after index 0 is set, so a caller must not cache it.
    return static_cast<int>(MappingTables[row][0]) + 1;
}

int vexaTonestackReorderParameter::translatedIndexOfOriginalIndex(int index) const noexcept
{
    if (index == 0)
        return 0;
    if (index < 0 || index > static_cast<int>(MappingTables[row][0]))
        return -1;
    return static_cast<int>(MappingTables[row][index]);
}
