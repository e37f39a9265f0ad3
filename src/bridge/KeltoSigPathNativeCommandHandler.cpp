/*
 * Builds the table of named commands through which the page edits and reads the signal path, and
 * registers it with the base class in one call. The entries here are closures over the handler:
 * they take their arguments out of ctx.params through SigPathParams, call the model and, for a
 * reading, put the answer into ctx.result. Switching a block on or off and setting a parameter
 * then go through echoAutomation, so that the host learns the new value. The closures look up
 * model only when they run, so it may be null during construction but must be set before they are
 * called.
 */
#include "bridge/KeltoSigPathNativeCommandHandler.h"

#include "bridge/INativeEditor.h"
#include "bridge/NativeContext.h"
#include "bridge/SigPathParams.h"
#include "model/CVLogWithSrcLocation.h"
#include "state/KeltoSigPathModel.h"

namespace
{
using P = SigPathParams;

// The block's power switch as an automation parameter.
constexpr int kPowerParameter = 32;

// The descriptors of the switched-on elements of one chain, appended to `out`.
void appendActive(const Json::Value& fxs, std::string& out)
{
    // A missing or malformed chain adds nothing; this is also how the recursion ends at a branch
    // without "Fxs".
    if (!fxs.isArray())
        return;
    for (const Json::Value& fx : fxs)
    {
        // jsoncpp allows a lookup by member name only on an object or a null, so other entries are
        // passed over first.
        if (!fx.isObject())
            continue;
        // The comma goes in front of a descriptor once `out` holds something: "A" and then "B"
        // give "A,B".
        if (fx["active"].isBool() && fx["active"].asBool() && fx["descriptor"].isString())
            out += (out.empty() ? "" : ",") + fx["descriptor"].asString();
        // The branches are walked even when the element itself is off, so a switched-on element
        // inside a switched-off one is still listed.
        const Json::Value& branches = fx["SigPaths"];
        if (branches.isArray())
            for (const Json::Value& branch : branches)
                if (branch.isObject())
                    appendActive(branch["Fxs"], out);
    }
}
} // namespace

KeltoSigPathNativeCommandHandler::KeltoSigPathNativeCommandHandler()
{
    // The groups are joined first and handed over in a single addCommands call. Their closures
    // keep this handler's address, so a copy of the handler would still act on the original.
    CommandList all;
    for (CommandList part : {pathCommands(), parameterCommands(), dualPathCommands(), globalCommands(),
                             customCommands(), resourceCommands()})
        all.insert(all.end(), part.begin(), part.end());
    addCommands(all);
}

// Tells the host about a change the model has already taken. Nothing is sent when no automation
// slot is bound to the parameter (a negative slot) or no echo is installed, as calling an empty
// std::function would throw.
void KeltoSigPathNativeCommandHandler::echoAutomation(int s, int r, int parameter, float value)
{
    const int slot = model->getAutomationIfFound(s, r, parameter);
    if (slot >= 0 && hostEcho)
        hostEcho(slot, value);
}

KeltoSigPathNativeCommandHandler::CommandList KeltoSigPathNativeCommandHandler::pathCommands()
{
    // Shared by InsertFx and ReplaceFx, which differ only in `replace`. Both commands hold their
    // own copy of the closure, so it outlives this function.
    auto newFx = [this](NativeContext& ctx, bool replace)
    {
        const auto at = P::index(ctx.params);
        // Named locals fix the order in which the parameters are read; C++ leaves the order of
        // call arguments open.
        const std::string descriptor = P::infoText(ctx.params, "descriptor");
        const std::string ampId = P::infoText(ctx.params, "ampId");
        const std::string pedalId = P::infoText(ctx.params, "pedalId");
        model->NewFx(at.section, at.row, descriptor, ampId, pedalId, replace);
    };
    return {
        {"InsertFx", [newFx](NativeContext& ctx) { newFx(ctx, false); }},
        {"RemoveFx",
         [this](NativeContext& ctx)
         {
             const auto at = P::index(ctx.params);
             model->Remove(at.section, at.row);
         }},
        {"GetFxs", [this](NativeContext& ctx) { ctx.result = model->serializeKeltoSigPathToJson(); }},
        {"GetFx",
         [this](NativeContext& ctx)
         {
             const auto at = P::index(ctx.params);
             ctx.result = model->serializeApToJson(at.section, at.row);
         }},
        {"GetActiveBlocks",
         [this](NativeContext& ctx)
         {
             std::string active;
             // Both levels are checked before the walk, so a path without a preset object answers
             // with an empty text.
             const Json::Value path = model->serializeKeltoSigPathToJson();
             if (path.isObject() && path["TambrelPreset"].isObject())
                 appendActive(path["TambrelPreset"]["Fxs"], active);
             ctx.result = active;
         }},
        {"ActiveFx",
         [this](NativeContext& ctx)
         {
             const auto at = P::index(ctx.params);
             // The power switch is echoed as parameter 32 with 1 for on and 0 for off. If the
             // model finds slot 5 for it, the host gets (5, 1.0).
             model->ActivateFx(at.section, at.row);
             echoAutomation(at.section, at.row, kPowerParameter, 1.0f);
         }},
        {"DeactiveFx",
         [this](NativeContext& ctx)
         {
             const auto at = P::index(ctx.params);
             model->DeactivateFx(at.section, at.row);
             echoAutomation(at.section, at.row, kPowerParameter, 0.0f);
         }},
        {"SelectFx",
         [this](NativeContext& ctx)
         {
             const auto at = P::index(ctx.params);
             model->SetSelected(at.section, at.row);
         }},
        {"ReplaceFx", [newFx](NativeContext& ctx) { newFx(ctx, true); }},
        {"ChangeFxPath",
         [this](NativeContext& ctx)
         {
             const auto from = P::index(ctx.params, "index1");
             const auto to = P::index(ctx.params, "index2");
             // Only a move between two sections is passed on: from section 1 to section 1 is
             // logged and leaves the model as it is.
             if (from.section == to.section)
                 CVLogWithSrcLocation(__FILE__, __LINE__, "wrong ChangeFxPath param");
             else
                 model->ChangeFxPath(from.section, from.row, to.section, to.row);
         }},
        {"ExchangeFx",
         [this](NativeContext& ctx)
         {
             const auto a = P::index(ctx.params, "index1");
             const auto b = P::index(ctx.params, "index2");
             model->ExchangeFx(a.section, a.row, b.section, b.row);
         }},
    };
}

KeltoSigPathNativeCommandHandler::CommandList KeltoSigPathNativeCommandHandler::parameterCommands()
{
    return {
        {"SetFxParameter",
         [this](NativeContext& ctx)
         {
             // The echo carries the value the page sent, not one read back from the model, and
             // goes out after the model has it.
             const auto at = P::index(ctx.params);
             const int id = P::textId(ctx.params);
             const float value = P::value(ctx.params);
             model->SetFxParameter(at.section, at.row, id, value);
             echoAutomation(at.section, at.row, id, value);
         }},
        {"GetFxParameterText",
         [this](NativeContext& ctx)
         {
             const auto at = P::index(ctx.params);
             const int id = P::textId(ctx.params);
             ctx.result = model->GetFxParameterText(at.section, at.row, id);
         }},
        {"GetFxRealTimeData",
         [this](NativeContext& ctx)
         {
             const auto at = P::index(ctx.params);
             const int id = P::textId(ctx.params);
             ctx.result = static_cast<double>(model->GetFxRealtimeData(at.section, at.row, id));
         }},
        {"GetAmpCabParameterText",
         [this](NativeContext& ctx)
         {
             // The id is read here as the integer "id", where the neighbouring commands use
             // textId.
             const auto at = P::index(ctx.params);
             const int id = P::integer(ctx.params, "id");
             ctx.result = model->GetAmpCabParameterText(at.section, at.row, id);
         }},
    };
}

KeltoSigPathNativeCommandHandler::CommandList KeltoSigPathNativeCommandHandler::dualPathCommands()
{
    return {
        {"SelectChannel",
         [this](NativeContext& ctx) { model->SelectChannel(P::integer(ctx.params, "channel")); }},
        {"ToggleDualPath", [this](NativeContext&) { model->ToggleDualPath(); }},
        {"SetSplitterParams",
         [this](NativeContext& ctx)
         {
             // The id is read in a statement of its own, before the value. These dual-path
             // commands change the model without an echo to the host.
             const int id = P::textId(ctx.params);
             model->SetSplitterParams(id, P::value(ctx.params));
         }},
        {"SetMixerParams",
         [this](NativeContext& ctx)
         {
             const int id = P::textId(ctx.params);
             model->SetMixerParams(id, P::value(ctx.params));
         }},
    };
}
