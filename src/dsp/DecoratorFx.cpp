/*
 * Deletes the wrapped effect on destruction, but only if the decorator owns it.
 */
#include "dsp/DecoratorFx.h"

namespace DSPLib
{
DecoratorFx::~DecoratorFx()
{
    if (owns)
        delete inner;
}
} // namespace DSPLib
