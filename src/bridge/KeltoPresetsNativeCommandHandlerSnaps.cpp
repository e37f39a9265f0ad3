// KeltoPresetsNativeCommandHandler: quick snaps, the preview, downloads and uploads.
#include "bridge/KeltoPresetsNativeCommandHandler.h"

#include "appmodel/AppModel.h"
#include "appmodel/KeltoCloudPresets.h"
#include "bridge/INativeEditor.h"
#include "bridge/IWebview.h"
#include "bridge/NativeContext.h"
#include "bridge/TemporaryPresetFile.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/ProductHelper.h"
#include "shell/CVAudioProcessor.h"
#include "shell/PluginState.h"
#include "state/KeltoSigPathModel.h"

#include <juce_core/juce_core.h>

namespace
{
// The content of a single-quoted script string: nothing in it can end the string or the line.
std::string quotedContent(const std::string& raw)
{
    // Works byte by byte: it's becomes it\'s, and a line break becomes a backslash and an n. The
    // backslash itself must be doubled, or a text ending in one would escape the closing quote.
    // Bytes of multi-byte UTF-8 characters never equal these ASCII codes and pass through
    // unchanged.
    std::string out;
    for (const char c : raw)
        switch (c)
        {
        case '\\':
            out += "\\\\";
            break;
        case '\'':
            out += "\\'";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    return out;
}
} // namespace

KeltoPresetsNativeCommandHandler::~KeltoPresetsNativeCommandHandler()
{
    // The name is empty when the folder could not be made; the test keeps an empty path from
    // reaching a recursive delete.
    if (!quickSnapFolder.empty())
        juce::File(quickSnapFolder).deleteRecursively();
}

void KeltoPresetsNativeCommandHandler::prepareQuickSnapFolder()
{
    // Stays empty unless the directory really exists in the end; the other quick-snap methods take
    // an empty name as the sign that files cannot be used.
    quickSnapFolder.clear();
    using P = ProductHelper;
    const std::string temp = P::systemTempPath();
    // The UUID gives each handler its own folder, so the destructor of one does not delete the
    // snaps of another that is still running.
    const std::string path =
        temp.empty()
            ? ""
            : P::pathConcat(P::pathConcat(P::pathConcat(temp, "VEXA_FX"), "QuickSnap"), P::getUUID());
    if (!path.empty() && juce::File(path).createDirectory().wasOk())
        quickSnapFolder = path;
    // Logged whether or not the folder was made, so this line alone does not prove that it exists.
    CVLogWithSrcLocation(__FILE__, __LINE__, "QuickSnap folder: %s", path.c_str());
}

// Slot 3 becomes "3.json" inside the folder. The callers test quickSnapFolder for empty first,
// since this method does not.
std::string KeltoPresetsNativeCommandHandler::quickSnapPath(int id) const
{
    return ProductHelper::pathConcat(quickSnapFolder, std::to_string(id) + ".json");
}

// Two separate stores share the key "qsnap_id". SetToQuickSnap, IsQuickSnapAvailable and
// SwitchToQuickSnap work on this handler's files, while the others pass the slot to the model, so
// a slot filled in one store says nothing about the other. Saving and switching files give the
// page no answer; failures are at most logged.
KeltoPresetsNativeCommandHandler::CommandList KeltoPresetsNativeCommandHandler::quickSnapCommands()
{
    return {
        {"SetToQuickSnap", [this](NativeContext& ctx) { saveQuickSnap(integer(ctx, "qsnap_id")); }},
        {"IsQuickSnapAvailable",
         [this](NativeContext& ctx) { answer(ctx, isQuickSnapAvailalbe(integer(ctx, "qsnap_id"))); }},
        {"SwitchToQuickSnap", [this](NativeContext& ctx) { switchQuickSnap(integer(ctx, "qsnap_id")); }},
        {"SetToQuickSnapByBankIdAndPresetId",
         [this](NativeContext& ctx)
         {
             const int bank = integer(ctx, "bank_id");
             const int preset = integer(ctx, "preset_id");
             const int slot = integer(ctx, "qsnap_id");
             answer(ctx, keltoSigPathModel->setQuickSnap(bank, preset, slot));
         }},
        {"RemoveFromQuickSnapById", [this](NativeContext& ctx)
         { answer(ctx, keltoSigPathModel->cleanQuickSnap(integer(ctx, "qsnap_id"))); }},
        {"GetQuickSnapBankAndPresetNameById",
         [this](NativeContext& ctx)
         {
             const int slot = integer(ctx, "qsnap_id");
             Json::Value names(Json::objectValue);
             // The names are fetched even for a slot that is not valid, so the page must check
             // "valid" before it uses them.
             names["valid"] = keltoSigPathModel->isQuickSnapValid(slot);
             names["bankName"] = keltoSigPathModel->getQuickSnapBankName(slot);
             names["presetName"] = keltoSigPathModel->getQuickSnapPresetName(slot);
             ctx.result = names;
         }},
        {"LoadPresetByQuickSnapId", [this](NativeContext& ctx)
         { answer(ctx, keltoSigPathModel->loadPresetByQuicksnapId(integer(ctx, "qsnap_id"))); }},
    };
}

void KeltoPresetsNativeCommandHandler::saveQuickSnap(int id)
{
    if (quickSnapFolder.empty() || processor == nullptr)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "%s", "saveQuickSnap: QuickSnap folder not exist");
        return;
    }
    const std::string path = quickSnapPath(id);
    if (juce::File(path).existsAsFile())
        CVLogWithSrcLocation(__FILE__, __LINE__, "saveQuickSnap: overwrite %d", id);
    CVLogWithSrcLocation(__FILE__, __LINE__, "saveQuickSnap: save qsnap to %s", path.c_str());
    cv::vexa::IAudioProcessorManager& engine = processor->audioEngine();
    PluginState::Values values;
    // Without an application model an empty object takes its place, so the engine's values are
    // still saved.
    values.appModel = appModel != nullptr ? appModel->serializeToJson() : Json::Value(Json::objectValue);
    values.tunerA4 = engine.tunerGetA4Freq();
    values.bpm = engine.getBpm();
    values.dawBpm = engine.getDawBpm();
    values.monoStereoStatus = engine.getEnableMonoStereoStatus();
    ProductHelper::writeJsonToFile(PluginState::document(values), path);
}

// Restores what saveQuickSnap wrote, but only the values that are present in the document;
// anything absent keeps its current setting. The engine's values come first and the application
// model last.
void KeltoPresetsNativeCommandHandler::switchQuickSnap(int id)
{
    if (quickSnapFolder.empty() || processor == nullptr)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "%s", "switchQuickSnap: QuickSnap folder not exist");
        return;
    }
    const std::string path = quickSnapPath(id);
    if (!juce::File(path).existsAsFile())
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "switchQuickSnap: %d not exist", id);
        return;
    }
    const std::string saved = ProductHelper::dataWithContentsOfFile(path);
    const auto changes = PluginState::read(saved.data(), saved.size());
    // A document that cannot be read stops here, before any setting has been touched.
    if (!changes)
        return;
    cv::vexa::IAudioProcessorManager& engine = processor->audioEngine();
    if (changes->tunerA4)
        engine.tunerSetA4Freq(*changes->tunerA4);
    if (changes->bpm)
    {
        // The engine gets the tempo first and the editor is then told the same number, so a saved
        // 120 reaches both.
        engine.setBpm(*changes->bpm);
        if (editor != nullptr)
            editor->notifyBpmChanged(*changes->bpm);
    }
    if (changes->monoStereoStatus)
        engine.setEnableMonoStereoStatus(*changes->monoStereoStatus);
    if (changes->appModel && appModel != nullptr)
    {
        // The bottom bar is notified only after the model holds the restored state, and not at all
        // when no model was restored.
        appModel->deserializeJson(*changes->appModel);
        if (editor != nullptr)
            editor->notifyBottomBarChanged();
    }
}

bool KeltoPresetsNativeCommandHandler::isQuickSnapAvailalbe(int id)
{
    if (quickSnapFolder.empty())
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "%s", "isQuickSnapAvailalbe: QuickSnap folder not exist");
        return false;
    }
    // Tests only that the file exists; its content is first read when switching.
    return juce::File(quickSnapPath(id)).existsAsFile();
}

KeltoPresetsNativeCommandHandler::CommandList KeltoPresetsNativeCommandHandler::cloudCommands()
{
    return {
        {"StartPreview", [this](NativeContext& ctx) { startPreview(ctx); }},
        {"IsPreviewing",
         [this](NativeContext& ctx)
         {
             Json::Value state(Json::objectValue);
             // The id doubles as the running flag: "abc" reports true, and the empty text left by
             // stopPreview reports false.
             state["is_previewing"] = !previewPresetId.empty();
             state["preset_id"] = previewPresetId;
             answer(ctx, state);
         }},
        {"StopPreview", [this](NativeContext& ctx) { stopPreview(ctx); }},
        {"SaveDownloadPreset", [this](NativeContext& ctx) { saveDownloadPreset(ctx); }},
        {"GetUploadPreset",
         [this](NativeContext& ctx)
         {
             const std::string user = text(ctx, "username");
             const std::string password = text(ctx, "password");
             // The helper is built for this one call around a reference to the model, so the model
             // pointer must not be null here.
             ctx.result = KeltoCloudPresets(*keltoSigPathModel).getUploadPreset(user, password);
         }},
        {"GetSupportPresetVersion", [](NativeContext& ctx) { ctx.result = "1.3"; }},
    };
}

void KeltoPresetsNativeCommandHandler::startPreview(NativeContext& ctx)
{
    const std::string data = text(ctx, "preset_data");
    const std::string id = text(ctx, "preset_id");
    {
        // The block ends the temporary file object's life right after the call, so the model must
        // have finished with the path when startPreview returns.
        const TemporaryPresetFile file(data);
        // Set before the model is called, so the new id is already in place while the preview
        // starts; a second start simply replaces the first id.
        previewPresetId = id;
        keltoSigPathModel->startPreview(file.path());
    }
    if (ctx.webview != nullptr)
        ctx.webview->evaluateScript(
            "Native.onMossHarborPostMessage({'type':'PreviewStarted','param':{'id':'" +
            quotedContent(previewPresetId) + "'}})");
}

void KeltoPresetsNativeCommandHandler::stopPreview(NativeContext& ctx)
{
    // No check for a running preview: the model is told to stop and the page gets PreviewStopped
    // even when the id was already empty.
    previewPresetId.clear();
    keltoSigPathModel->stopPreview();
    if (ctx.webview != nullptr)
        ctx.webview->evaluateScript("Native.onMossHarborPostMessage({'type':'PreviewStopped'})");
}

void KeltoPresetsNativeCommandHandler::saveDownloadPreset(NativeContext& ctx)
{
    const std::string name = text(ctx, "preset_name");
    const std::string data = text(ctx, "preset_data");
    const int bank = integer(ctx, "bank_id");
    // The file object lives to the end of the method, so its path stays usable for the whole of
    // the save below.
    const TemporaryPresetFile file(data);
    answer(ctx, KeltoCloudPresets(*keltoSigPathModel).saveDownloadPreset(bank, name, file.path()));
}
