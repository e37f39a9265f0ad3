#include "bridge/EngineCommands.h"

#include "bridge/BuiltinCommandTable.h"

void EngineCommands::addTo(BuiltinCommandTable&)
{
}
