/*
 * Registers the amp designer's commands group by group and implements those that list amps or read
 * stored amp data. An entry finds its target when it runs, reads its arguments from ctx.params and
 * leaves its answer in ctx.result. Registration itself looks nothing up, so the table can be
 * filled before an editor or a project exists.
 */
#include "bridge/AmpCommands.h"

#include "appmodel/PresetManager.h"
#include "bridge/AmpCommandTargets.h"
#include "bridge/BuiltinContext.h"
#include "custom/AmpModel.h"
#include "custom/VexaAmpHelper.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/JsonInput.h"

namespace
{
using T = AmpCommandTargets;
// Built during static initialisation, so the table must not be filled from another file's static
// object, which might be constructed earlier.
const std::string p = "AudioProcessorManager.";

// A member of one of the amp's stored documents; null when the amp or the document is missing.
Json::Value storedDocument(PresetManager& presets, BuiltinContext& ctx, const char* member)
{
    const std::string id = T::nameParam(ctx, "id");
    // The member is copied into the return value within this expression, so the answer does not
    // refer into the document.
    return id.empty() ? Json::Value() : JsonInput::member(presets.getAmpData(id), member);
}

bool logged(bool changed, const char* changedText, const char* unchangedText)
{
    // The text goes in as an argument, not as the format, so a percent sign in it would do no
    // harm.
    CVLogWithSrcLocation(__FILE__, __LINE__, "%s", changed ? changedText : unchangedText);
    return changed;
}

void pathOfAmp(BuiltinContext& ctx)
{
    const Json::Value& id = JsonInput::member(ctx.params, "id");
    // Answers null for a missing id and keeps a number away from nameParam, which would throw. A
    // string that is refused as a name gives "" instead.
    if (!id.isString())
        return;
    const std::string name = T::nameParam(ctx, "id");
    ctx.result = name.empty() ? std::string() : VexaAmpHelper::folderOfVexaAmp(name);
}

void nameOfAmp(BuiltinContext& ctx)
{
    // There is no type test as in pathOfAmp, so a missing id answers "" and a number throws.
    const std::string id = T::nameParam(ctx, "id");
    ctx.result = id.empty() ? std::string() : VexaAmpHelper::nameOfVexaAmp(id);
}
} // namespace

void AmpCommands::addTo(BuiltinCommandTable& table)
{
    // No command name occurs in two groups, so their order does not matter; a new command has to
    // keep its name unique.
    addLists(table);
    addCurrentAmp(table);
    addStore(table);
    addLocalPresets(table);
    addSharedAndReset(table);
}

void AmpCommands::addLists(BuiltinCommandTable& table)
{
    using PM = PresetManager;
    using Ctx = BuiltinContext;
    // Registered without a wrapper because it needs neither the manager nor the amp, so it answers
    // even without an editor.
    table.add(p + "pathOfAmp", pathOfAmp);
    table.add(p + "GetAmpData", T::onPresets([](PM& m, Ctx& ctx) { ctx.result = m.getAmpData(); }));
    table.add(p + "GetActiveBlocks", T::onPresets([](PM& m, Ctx& ctx) { ctx.result = m.getActiveBlocks(); }));
    table.add(p + "GetFactoryDefaultAmps",
              T::onPresets([](PM& m, Ctx& ctx) { ctx.result = m.getFactoryDefaultAmps(); }));
    table.add(p + "GetCustomAmps", T::onPresets([](PM& m, Ctx& ctx) { ctx.result = m.getCustomAmps(); }));
    table.add(p + "GetDistPedals", T::onPresets([](PM& m, Ctx& ctx) { ctx.result = m.getLinkDistortion(); }));
    table.add(p + "CurrentAmpIsCustom", T::onAmp([](AmpModel& a, Ctx& ctx) { ctx.result = a.isCustom(); }));
    table.add(p + "CurrentAmpIsDownloaded",
              T::onAmp([](AmpModel& a, Ctx& ctx) { ctx.result = a.isDownloaded(); }));
    table.add(p + "IsAmpsListTimeStampChange", T::onPresets(
                                                   [](PM& m, Ctx& ctx)
                                                   {
                                                       ctx.result = logged(m.isAmpsListTimeStampChange(),
                                                                           "Amp time stamp change",
                                                                           "Amp time stamp not change");
                                                   }));
    table.add(p + "IsDistPedalListTimeStampChange",
              T::onPresets(
                  [](PM& m, Ctx& ctx)
                  {
                      ctx.result = logged(m.IsDistPedalListTimeStampChange(), "Distortion time stamp change",
                                          "Distortion time stamp not change");
                  }));
    table.add(p + "NameOfAmp", nameOfAmp);
    // Reads the panel of a stored amp; the panel being edited is answered by PanelOfCurrentAmp
    // from the live model.
    table.add(p + "PanelOfAmp",
              T::onPresets([](PM& m, Ctx& ctx) { ctx.result = storedDocument(m, ctx, "template"); }));
    table.add(p + "MetaOfAmp",
              T::onPresets([](PM& m, Ctx& ctx) { ctx.result = storedDocument(m, ctx, "meta"); }));
}
