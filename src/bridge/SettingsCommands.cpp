/*
 * Registers built-ins that move JSON between the page and the editor's settings or application
 * model. Commands that read set ctx.result; those that write take ctx.params and leave the result
 * alone. onModel() wraps the ones that need an AppModel.
 */
#include "bridge/SettingsCommands.h"

#include "appmodel/AppModel.h"
#include "appmodel/BottomBarModel.h"
#include "bridge/BuiltinCommandTable.h"
#include "bridge/BuiltinContext.h"
#include "bridge/INativeEditor.h"

#include <functional>

namespace
{
// A command on the application model; nothing for an editor without one.
BuiltinCommandTable::Command onModel(std::function<void(AppModel&, BuiltinContext&)> body)
{
    return [body = std::move(body)](BuiltinContext& ctx)
    {
        // The model is fetched at each call, not at registration; without one ctx.result stays as
        // it was.
        if (AppModel* model = ctx.editor->appModel())
            body(*model, ctx);
    };
}

void getBottomBar(AppModel& model, BuiltinContext& ctx)
{
    ctx.result = model.bottomBar()->serializeToJson();
    ctx.editor->repaintAfter(SettingsCommands::kBottomBarRepaintMs);
}
} // namespace

void SettingsCommands::addTo(BuiltinCommandTable& table)
{
    // The table is searched with the whole command name, so the prefix is part of each key. The
    // dispatcher gets here only while no handler is registered under that prefix.
    const std::string p = "AudioProcessorManager.";
    table.add(p + "GetSysSettings", [](BuiltinContext& ctx) { ctx.result = ctx.editor->loadSettings(); });
    table.add(p + "SaveSettings", [](BuiltinContext& ctx) { ctx.editor->saveSettings(ctx.params); });
    table.add("AppModel.serializeToJson",
              onModel([](AppModel& m, BuiltinContext& ctx) { ctx.result = m.serializeToJson(); }));
    table.add("AppModel.deserializeJson",
              onModel([](AppModel& m, BuiltinContext& ctx) { m.deserializeJson(ctx.params); }));
    table.add(p + "GetBottomBar", onModel(getBottomBar));
    table.add(p + "SetBottomBar",
              onModel([](AppModel& m, BuiltinContext& ctx) { m.bottomBar()->deserializeJson(ctx.params); }));
}
