/*
 * Loads, saves and deletes whole amps, and does the same for the named presets of a single block.
 * A name that picks something stored goes through nameParam first, so a refused one never reaches
 * the preset manager. Saving over or deleting the current amp is held back while the "previewing"
 * flag is set. Depending on the command, a failure is answered with false, null or an empty list.
 */
#include "bridge/AmpCommands.h"

#include "appmodel/AppModel.h"
#include "appmodel/BrowsePathModel.h"
#include "appmodel/PresetManager.h"
#include "bridge/AmpCommandTargets.h"
#include "bridge/BuiltinContext.h"
#include "bridge/CommandParams.h"
#include "bridge/INativeEditor.h"
#include "bridge/InfoBox.h"
#include "custom/AmpModel.h"
#include "custom/AmpModelExceptionType.h"
#include "custom/VexaAmpHelper.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/CVValue.h"
#include "model/JsonInput.h"

namespace
{
using T = AmpCommandTargets;
const std::string p = "AudioProcessorManager.";

const Json::Value& key(const BuiltinContext& ctx, const char* name)
{
    return JsonInput::member(ctx.params, name);
}

// Without an application model this counts as not previewing, so saving and deleting are not
// blocked.
bool previewing(const BuiltinContext& ctx)
{
    const AppModel* app = T::appModel(ctx);
    return app != nullptr && app->getBool("previewing");
}

// Writes the id into the first entry of the browse path. A missing or empty path is left alone,
// and the length is checked before item(0) is asked for.
void nameBrowsePath(const BuiltinContext& ctx, const std::string& id)
{
    AppModel* app = T::appModel(ctx);
    BrowsePathModel* path = app != nullptr ? app->browsePath() : nullptr;
    if (path != nullptr && path->length() > 0)
        if (CVModel* first = path->item(0))
            first->set("ampId", __CVValue__(id));
}

void loadPreset(PresetManager& presets, BuiltinContext& ctx)
{
    const std::string id = T::nameParam(ctx, "id");
    if (id.empty())
        return;
    try
    {
        // The answer is true or null, never false: a refused id and an amp that is not found both
        // return with ctx.result untouched.
        if (presets.loadAmpWithId(id) == nullptr)
            return;
        ctx.result = true;
        // Follows the successful load, so the browse path does not come to name an amp that failed
        // to load.
        nameBrowsePath(ctx, id);
    }
    catch (AmpModelExceptionType kind)
    {
        // Clears a true that may have been set before the exception, so that a failure answers
        // null.
        ctx.result = Json::Value();
        // This kind alone is shown to the user; the others only show in the null answer.
        if (kind == AmpModelExceptionTypeNewerVersion)
            InfoBox::show(ctx.editor != nullptr ? ctx.editor->editorComponent() : nullptr,
                          "Incompatible version",
                          "The preset you are trying to load requires newer version of Vexa", "ok");
    }
}

// A previewed shared amp is heard in place of the user's amp, whose folder it must not replace.
void savePreset(PresetManager& presets, BuiltinContext& ctx)
{
    const std::string icon = CommandParams::asString(key(ctx, "smallIconData"));
    if (previewing(ctx))
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] SavePreset refused during a preview");
        // An explicit false lets the page tell the refusal from a command that had no target,
        // which answers null.
        ctx.result = false;
        return;
    }
    ctx.result = presets.saveAmp(icon);
}

void saveAsPreset(PresetManager& presets, BuiltinContext& ctx)
{
    const std::string name = CommandParams::asString(key(ctx, "name"));
    const std::string icon = CommandParams::asString(key(ctx, "smallIconData"));
    ctx.result = presets.saveAsAmp(name, icon);
}

// Only an amp the user made or downloaded is deleted, and never the one under a preview.
void deletePreset(AmpModel& amp, BuiltinContext& ctx)
{
    // Acts on the current amp and takes no id. The page gets null whether the amp was removed or
    // the request refused; only the log tells them apart.
    if (!amp.isCustom() && !amp.isDownloaded())
        CVLogWithSrcLocation(__FILE__, __LINE__,
                             "[ERROR] DeletePreset refused: %s is no user or downloaded amp",
                             amp.getStr("ampId").c_str());
    else if (previewing(ctx))
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] DeletePreset refused during a preview");
    else
        amp.remove();
}

void localPresets(PresetManager& presets, BuiltinContext& ctx)
{
    const std::string block = T::nameParam(ctx, "id");
    Json::Value answer(Json::objectValue);
    // "content" is present even for a refused block id, then as an empty array, so the page can
    // walk it without a test.
    answer["content"] = block.empty() ? Json::Value(Json::arrayValue) : presets.getLocalPresets(block);
    ctx.result = answer;
}

// The block id and the preset name, both plain names; false when either is not.
bool blockAndPreset(const BuiltinContext& ctx, std::string& block, std::string& name)
{
    // Both names are read before either is tested, so when both are refused, both are logged.
    block = T::nameParam(ctx, "id");
    name = T::nameParam(ctx, "name");
    return !block.empty() && !name.empty();
}

void renameLocalPreset(PresetManager& presets, BuiltinContext& ctx)
{
    std::string block;
    std::string name;
    const bool named = blockAndPreset(ctx, block, name);
    const std::string newName = T::nameParam(ctx, "newname");
    // The manager is called only once all three names have passed; otherwise the answer is false
    // and nothing is renamed.
    ctx.result = named && !newName.empty() && presets.renameLocalPreset(block, name, newName);
}

using LocalPresetOperation = bool (PresetManager::*)(const std::string&, const std::string&);

// Wraps a manager method taking a block and a preset name, so that load, save and delete share one
// check of the names. The method's bool is not passed on: the page gets null for these three,
// while a rename answers with its result.
BuiltinCommandTable::Command onLocalPreset(LocalPresetOperation operation)
{
    return T::onPresets(
        [operation](PresetManager& presets, BuiltinContext& ctx)
        {
            std::string block;
            std::string name;
            // If either name is refused, the operation is skipped altogether.
            if (blockAndPreset(ctx, block, name))
                (presets.*operation)(block, name);
        });
}
} // namespace

void AmpCommands::addStore(BuiltinCommandTable& table)
{
    using Ctx = BuiltinContext;
    table.add(p + "LoadPreset", T::onPresets(loadPreset));
    table.add(p + "SavePreset", T::onPresets(savePreset));
    table.add(p + "SaveAsPreset", T::onPresets(saveAsPreset));
    table.add(p + "DeletePreset", T::onAmp(deletePreset));
    table.add(p + "idOfCurrentPreset",
              T::onAmp([](AmpModel& a, Ctx& ctx) { ctx.result = a.getStr("ampId"); }));
    // Needs no wrapper, because the helper is asked directly and neither an editor nor an amp has
    // to exist.
    table.add(p + "IdOfFirstCustomPresetOrDefaultPreset",
              [](Ctx& ctx) { ctx.result = VexaAmpHelper::idOfFirstCustomPresetOrDefaultPreset(); });
}

void AmpCommands::addLocalPresets(BuiltinCommandTable& table)
{
    table.add(p + "GetLocalPresets", T::onPresets(localPresets));
    // The three operations differ only in the method passed here; a further one fits if it has the
    // same signature. Renaming takes a third name and so has its own function.
    table.add(p + "LoadLocalPreset", onLocalPreset(&PresetManager::loadLocalPreset));
    table.add(p + "SaveLocalPreset", onLocalPreset(&PresetManager::saveLocalPreset));
    table.add(p + "DeleteLocalPreset", onLocalPreset(&PresetManager::deleteLocalPreset));
    table.add(p + "RenameLocalPreset", T::onPresets(renameLocalPreset));
}
