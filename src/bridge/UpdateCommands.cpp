/*
 * Registers three update commands whose handlers store the service's answer as the command's
 * result.
 */
#include "bridge/UpdateCommands.h"

#include "bridge/BuiltinCommandTable.h"
#include "bridge/BuiltinContext.h"
#include "shell/UpdateService.h"

#include <memory>

void UpdateCommands::addTo(BuiltinCommandTable& table)
{
    // Each handler captures this pointer by value, so the service lives as long as any of them.
    auto service = std::make_shared<UpdateService>();
    table.add("Update.Check", [service](BuiltinContext& ctx) { ctx.result = service->check(); });
    table.add("Update.Download", [service](BuiltinContext& ctx) { ctx.result = service->download(); });
    table.add("Update.getProgress", [service](BuiltinContext& ctx) { ctx.result = service->getProgress(); });
}
