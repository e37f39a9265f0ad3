/*
 * Finds what a command acts on by walking from the editor in the context to the preset manager, or
 * to the application model, its project and the amp. The wrappers repeat that walk each time a
 * command runs, so no target pointer is kept between commands.
 */
#include "bridge/AmpCommandTargets.h"

#include "appmodel/AppModel.h"
#include "appmodel/ProjectModel.h"
#include "bridge/BuiltinContext.h"
#include "bridge/CommandParams.h"
#include "bridge/INativeEditor.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/JsonInput.h"
#include "model/ProductHelper.h"

AppModel* AmpCommandTargets::appModel(const BuiltinContext& ctx)
{
    return ctx.editor != nullptr ? ctx.editor->appModel() : nullptr;
}

PresetManager* AmpCommandTargets::presets(const BuiltinContext& ctx)
{
    return ctx.editor != nullptr ? ctx.editor->presetManager() : nullptr;
}

AmpModel* AmpCommandTargets::amp(const BuiltinContext& ctx)
{
    AppModel* app = appModel(ctx);
    return app != nullptr && app->project() != nullptr ? app->project()->amp() : nullptr;
}

BuiltinCommandTable::Command AmpCommandTargets::onAmp(AmpCommand body)
{
    // The closure owns the body, since the command outlives this call. The target is looked up
    // inside it, not when the command is registered.
    return [body = std::move(body)](BuiltinContext& ctx)
    {
        if (AmpModel* target = amp(ctx))
            body(*target, ctx);
    };
}

BuiltinCommandTable::Command AmpCommandTargets::onPresets(PresetsCommand body)
{
    return [body = std::move(body)](BuiltinContext& ctx)
    {
        if (PresetManager* target = presets(ctx))
            body(*target, ctx);
    };
}

std::string AmpCommandTargets::nameParam(const BuiltinContext& ctx, const char* key)
{
    std::string name = CommandParams::asString(JsonInput::member(ctx.params, key));
    if (ProductHelper::isSafeName(name))
        return name;
    // Missing or empty text is passed over without a log line, and a refusal logs the key but not
    // the text.
    if (!name.empty())
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] \"%s\" refused: not a plain name", key);
    return {};
}
