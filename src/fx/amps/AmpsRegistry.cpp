#include "fx/amps/AmpsRegistry.h"

void registerAmpsFx(DSPLib::FactoryMap& map)
{
    using DSPLib::registerFx;
    (void)map;
}
