/*
 * Builds the map from command name to function in the constructor, where each group adds its own
 * entries; find then looks a name up.
 */
#include "bridge/BuiltinCommandTable.h"

#include "bridge/AmpCommands.h"
#include "bridge/AppInfoCommands.h"
#include "bridge/DesktopCommands.h"
#include "bridge/EngineCommands.h"
#include "bridge/FxCommands.h"
#include "bridge/SettingsCommands.h"
#include "bridge/UpdateCommands.h"

BuiltinCommandTable::BuiltinCommandTable()
{
    EngineCommands::addTo(*this);
    FxCommands::addTo(*this);
    AppInfoCommands::addTo(*this);
    SettingsCommands::addTo(*this);
    DesktopCommands::addTo(*this);
    UpdateCommands::addTo(*this);
    AmpCommands::addTo(*this);
}

void BuiltinCommandTable::add(const std::string& name, Command command)
{
    // emplace does not overwrite, so the order of the addTo calls decides between equal names.
    commands.emplace(name, std::move(command));
}

const BuiltinCommandTable::Command* BuiltinCommandTable::find(const std::string& name) const
{
    const auto found = commands.find(name);
    // An entry with an empty function counts as absent, so a non-null result can be called.
    return found != commands.end() && found->second ? &found->second : nullptr;
}
