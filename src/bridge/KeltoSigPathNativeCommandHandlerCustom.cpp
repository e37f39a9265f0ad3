// The global-settings slots, the custom amps and pedals on the path and the resource readers.
#include "bridge/CommandParams.h"
#include "bridge/INativeEditor.h"
#include "bridge/KeltoSigPathNativeCommandHandler.h"
#include "bridge/NativeContext.h"
#include "bridge/SigPathParams.h"
#include "custom/VexaAmpHelper.h"
#include "custom/VexaDistortionHelper.h"
#include "engine/facade/IKeltoSigPath.h"
#include "engine/services/GearConfigFile.h"
#include "model/JsonInput.h"
#include "model/ProductHelper.h"
#include "state/KeltoSigPathModel.h"

#include <filesystem>

namespace
{
using P = SigPathParams;

bool isFile(const std::string& path)
{
    // The overload with an error code reports a failed lookup as false instead of throwing, so an
    // unreadable path counts as no file.
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// The background image beside a custom model's files; "" when there is none.
std::string backgroundPath(const std::string& folder)
{
    // Without this check an empty folder would still be joined to the file name and looked up.
    if (folder.empty())
        return {};
    const std::string path = ProductHelper::pathConcat(folder, "background.png");
    return isFile(path) ? path : std::string();
}

// The "id" of a custom model's meta data, or an empty text when the meta data is no object or its
// id is missing or no string. The callers take the empty text as "no custom model here".
std::string metaId(const Json::Value& meta)
{
    return meta.isObject() && meta["id"].isString() ? meta["id"].asString() : std::string();
}

// Parses a text that was read from a file. An empty text does not reach the parser, and a failed
// parse drops whatever `parsed` holds, so the caller gets either the whole document or null.
Json::Value parsedOrNull(const std::string& text, const char* what)
{
    Json::Value parsed;
    if (text.empty() || !JsonInput::parse(text, parsed, what))
        return Json::Value();
    return parsed;
}

// A reader of the custom model at the command's address.
NativeCommandFunction atIndex(std::function<Json::Value(int, int)> read)
{
    // Turns a function of section and row into a command: the address comes from the parameters,
    // the return value becomes the result. The reader is moved into the closure, which the command
    // table then keeps.
    return [read = std::move(read)](NativeContext& ctx)
    {
        const auto at = P::index(ctx.params);
        ctx.result = read(at.section, at.row);
    };
}
} // namespace

KeltoSigPathNativeCommandHandler::CommandList KeltoSigPathNativeCommandHandler::globalCommands()
{
    // Fetches the engine's path anew at each use, so the commands follow the model when its
    // pointer changes. The path may be null, and the commands check for that; the model itself
    // must be set.
    auto path = [this]() -> cv::vexa::IKeltoSigPath* { return model->m_keltoSigPath; };
    return {
        {"GetGlobalSettings",
         [path](NativeContext& ctx)
         {
             // Without a path the result stays as it was.
             if (path() != nullptr)
                 ctx.result = path()->getCurrentGloableSettings();
         }},
        {"SetGlobalEQParam",
         [path](NativeContext& ctx)
         {
             // The parameters are read before the path is checked, so they are read in the same
             // way whether or not a path exists.
             const int id = P::integer(ctx.params, "id");
             const float value = P::value(ctx.params);
             if (path() != nullptr)
                 path()->setGlobalEqParam(id, value);
         }},
        {"SetGlobalEQEnable",
         [path](NativeContext& ctx)
         {
             const bool on = P::boolean(ctx.params, "enabled");
             if (path() != nullptr)
                 path()->SetGlobalEqEnable(on);
         }},
        {"SetGlobalBypassParam",
         [path](NativeContext& ctx)
         {
             const int id = P::integer(ctx.params, "id");
             const bool active = P::boolean(ctx.params, "active");
             if (path() != nullptr)
                 path()->setBypassStatus(id, active);
         }},
        {"SwitchGlobalSettings",
         [path](NativeContext& ctx)
         {
             const int id = P::integer(ctx.params, "id");
             if (path() != nullptr)
                 path()->switchGlobalSettings(id);
         }},
    };
}

KeltoSigPathNativeCommandHandler::CommandList KeltoSigPathNativeCommandHandler::customCommands()
{
    // `m` is another name for the member itself, so the lambdas that capture it refer to the
    // handler's field and not to a local. They stay valid after this function returns and see the
    // model the editor sets later.
    KeltoSigPathModel*& m = model;
    return {
        {"GetAmpCabParams", atIndex(
                                [&m](int s, int r)
                                {
                                    // The cabinet data is wrapped in an object, so the page finds
                                    // it under "cab_params" and not at the top level.
                                    Json::Value answer;
                                    answer["cab_params"] = m->serializeAmpCabDataToJson(s, r);
                                    return answer;
                                })},
        {"SetAmpCabParam",
         [&m](NativeContext& ctx)
         {
             // Address and id are read in statements of their own, ahead of the value and the
             // change.
             const auto at = P::index(ctx.params);
             const int id = P::integer(ctx.params, "id");
             m->SetAmpCabDataParameter(at.section, at.row, id, P::value(ctx.params));
         }},
        {"PanelOfAmp", atIndex([&m](int s, int r) { return m->getAmpPanelData(s, r); })},
        {"MetaOfAmp", atIndex([&m](int s, int r) { return m->getAmpMetaData(s, r); })},
        {"BackgroundImgUrlOfAmp",
         atIndex(
             [&m](int s, int r)
             {
                 const std::string id = metaId(m->getAmpMetaData(s, r));
                 const std::string file =
                     id.empty() ? "" : backgroundPath(VexaAmpHelper::folderOfVexaAmp(id));
                 return Json::Value(file.empty() ? "" : ProductHelper::pathConcat("file://", file));
             })},
        {"DataUrlOfAmpIcon", atIndex([&m](int s, int r) { return Json::Value(m->getAmpIcon(s, r)); })},
        {"GetAmpCabType", atIndex([&m](int s, int r) { return Json::Value(m->GetAmpCabType(s, r)); })},
        {"DisplayInfoOfWavFile", atIndex([&m](int s, int r) { return m->DisplayInfoOfWavFile(s, r); })},
        {"GetBinaryData", atIndex([&m](int s, int r) { return m->GetBinaryData(s, r, 0, 0); })},
        {"PanelOfDistPedal", atIndex([&m](int s, int r) { return m->getDistPanelData(s, r); })},
        {"MetaOfDistPedal", atIndex([&m](int s, int r) { return m->getDistMetaData(s, r); })},
        {"DataUrlOfDistPedalIcon",
         atIndex([&m](int s, int r) { return Json::Value(m->getDistPedalIcon(s, r)); })},
        {"BackgroundImgUrlOfDistPedal",
         atIndex(
             [&m](int s, int r)
             {
                 // Here the file on disk only decides whether there is a background. The address
                 // itself comes from the model, unlike the amp's, which is built from the file's
                 // path.
                 const std::string id = metaId(m->getDistMetaData(s, r));
                 const bool has =
                     !id.empty() && !backgroundPath(VexaDistortionHelper::folderOfVexaAmp(id)).empty();
                 return Json::Value(has ? m->getDistCustomBackground(s, r) : std::string());
             })},
    };
}

KeltoSigPathNativeCommandHandler::CommandList KeltoSigPathNativeCommandHandler::resourceCommands()
{
    // The two readers below work on files alone and capture nothing, so they need no model.
    return {
        {"GetAvailableFxs",
         [](NativeContext& ctx) {
             // The catalogue is read again on each call. An empty or unparsable text makes the
             // result null.
             ctx.result = parsedOrNull(GearConfigFile::readText(GearConfigFile::path()), "effect catalogue");
         }},
        {"GetFxPanelData",
         [](NativeContext& ctx)
         {
             // A refused identifier returns before any file is read and leaves the result
             // untouched, whereas an empty or unparsable panel file sets it to null.
             const std::string id = CommandParams::asString(ctx.params);
             // The page's identifier becomes part of a file name only when it names nothing else.
             if (!ProductHelper::isSafeName(id))
                 return;
             const std::string folder = ProductHelper::pathConcat(
                 ProductHelper::pathConcat(ProductHelper::bundlePath(), "HTML"), "panel");
             // The identifier "Abc" leads to "DSP.Abc.Panel.json" in the bundle's HTML/panel
             // folder.
             const std::string file = ProductHelper::pathConcat(folder, "DSP." + id + ".Panel.json");
             ctx.result = parsedOrNull(ProductHelper::dataWithContentsOfFile(file), "effect panel");
         }},
        {"NotifySigPathUpdate",
         [this](NativeContext&)
         {
             // The page's notice reaches the editor only; the path is not changed. Without an
             // editor it is dropped.
             if (editor != nullptr)
                 editor->unblockMessage();
         }},
    };
}
