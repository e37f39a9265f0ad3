#include "ampkit/AmpkitRegistry.h"

void registerAmpkitFx(DSPLib::FactoryMap& map)
{
    using DSPLib::registerFx;
    (void)map;
}
