/*
 * Previews shared amps, saves them as downloads and restores the factory amps. The start and stop
 * commands work on one common AmpPreview, while the application model's "previewing" flag answers
 * whether a preview is running. The page learns of a start or stop through a script run in its web
 * view, not through the command's answer.
 */
#include "bridge/AmpCommands.h"

#include "appmodel/AppModel.h"
#include "bridge/AmpCommandTargets.h"
#include "bridge/AmpPreview.h"
#include "bridge/BuiltinContext.h"
#include "bridge/CommandParams.h"
#include "bridge/INativeEditor.h"
#include "bridge/IWebview.h"
#include "custom/AmpModel.h"
#include "custom/AmpModelExceptionType.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/JsonInput.h"
#include "model/ProductHelper.h"

#include <memory>

namespace
{
using T = AmpCommandTargets;
const std::string p = "AudioProcessorManager.";

void postPreviewState(const BuiltinContext& ctx, bool started)
{
    // Without a web view the message is dropped. The script is one of two fixed texts, so nothing
    // has to be escaped.
    IWebview* view = ctx.editor != nullptr ? ctx.editor->webview() : nullptr;
    if (view != nullptr)
        view->evaluateScript(started ? "Native.onMossHarborPostMessage({'type':'PreviewStarted'})"
                                     : "Native.onMossHarborPostMessage({'type':'PreviewStopped'})");
}

// A download without an amp document or meta file would be listed as an amp that never loads.
void downloadPreset(AmpModel& amp, BuiltinContext& ctx)
{
    // Kept as a local copy because the references below may point into it and are used until the
    // save.
    const Json::Value shared = JsonInput::member(ctx.params, "data");
    const Json::Value& data = JsonInput::member(shared, "data");
    const Json::Value& meta = JsonInput::member(shared, "meta");
    const Json::Value& panel = JsonInput::member(shared, "template");
    const std::string background = CommandParams::asString(JsonInput::member(shared, "bg"));
    const std::string icon = CommandParams::asString(JsonInput::member(ctx.params, "icon"));
    // Only these two are required; the panel, background and icon are passed on as they came.
    if (!data.isObject() || !meta.isObject())
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] downloadPreset: no amp document or meta");
        ctx.result = false;
        return;
    }
    ctx.result = amp.saveWithData(data, meta, panel, background, AmpModel::kDownloadMarker, icon, "");
}

void resetToFactoryDefault(BuiltinContext& ctx)
{
    // Runs before the amp is loaded again, so that the load sees the restored factory amps.
    ProductHelper::setupFactoryDefaultAmps(true);
    if (AmpModel* amp = T::amp(ctx))
    {
        // A failed load is logged and goes no further, so the page is still reloaded below.
        try
        {
            amp->loadWithId(amp->getStr("ampId"));
        }
        catch (AmpModelExceptionType kind)
        {
            CVLogWithSrcLocation(__FILE__, __LINE__,
                                 "[ERROR] ResetToFactoryDefault: amp %s not reloaded (%d)",
                                 amp->getStr("ampId").c_str(), static_cast<int>(kind));
        }
    }
    // Done even when there is no amp, since the page may show lists from before the reset.
    if (IWebview* view = ctx.editor != nullptr ? ctx.editor->webview() : nullptr)
        view->reload();
}
} // namespace

void AmpCommands::addSharedAndReset(BuiltinCommandTable& table)
{
    // One preview per table, so per editor.
    auto preview = std::make_shared<AmpPreview>();
    table.add(p + "isPreviewingPreset",
              [](BuiltinContext& ctx)
              {
                  if (const AppModel* app = T::appModel(ctx))
                      ctx.result = app->getBool("previewing");
              });
    table.add(p + "downloadPreset", T::onAmp(downloadPreset));
    // Both lambdas hold the shared_ptr, so the preview lives as long as either command, and stop
    // acts on the object that start used.
    table.add(p + "PreviewPreset",
              [preview](BuiltinContext& ctx)
              {
                  // The parameters as a whole are the text here, not an object with members.
                  const std::string text = CommandParams::asString(ctx.params);
                  AppModel* app = T::appModel(ctx);
                  AmpModel* amp = T::amp(ctx);
                  // A start that returns false is posted as PreviewStopped, so the page hears back
                  // either way.
                  if (app != nullptr && amp != nullptr)
                      postPreviewState(ctx, preview->start(*app, *amp, text));
              });
    table.add(p + "StopPreviewPreset",
              [preview](BuiltinContext& ctx)
              {
                  AppModel* app = T::appModel(ctx);
                  AmpModel* amp = T::amp(ctx);
                  // Posts only when stop returns true, so a stop that had no effect sends the page
                  // nothing.
                  if (app != nullptr && amp != nullptr && preview->stop(*app, *amp))
                      postPreviewState(ctx, false);
              });
    // Registered without the prefix, so the page must call it by the bare name.
    table.add("ResetToFactoryDefault", resetToFactoryDefault);
}
