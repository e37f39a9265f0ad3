#include "fx/drive/DriveRegistry.h"

void registerDriveFx(DSPLib::FactoryMap& map)
{
    using DSPLib::registerFx;
    (void)map;
}
