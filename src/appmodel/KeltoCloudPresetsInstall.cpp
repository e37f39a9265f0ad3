// KeltoCloudPresets: the custom amplifiers and pedals that a downloaded preset carries.
#include "appmodel/KeltoCloudPresets.h"

#include "appmodel/PresetServiceHttp.h"
#include "custom/ModelFolderRules.h"
#include "custom/ModelFolderWriter.h"
#include "custom/VexaAmpHelper.h"
#include "custom/VexaDistortionHelper.h"
#include "engine/xml/TiXmlElement.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/JsonInput.h"
#include "model/ProductHelper.h"

#include <juce_core/juce_core.h>

#include <filesystem>

namespace
{
// What a custom block's payload element says; empty id and address when it is not JSON.
struct Payload
{
    // An object from the start, so a block without a payload element reads like one with an empty
    // payload.
    Json::Value json{Json::objectValue};
    std::string id;
    std::string backgroundUrl;

    const Json::Value& operator[](const char* name) const { return JsonInput::member(json, name); }
};

// Each early return leaves the id and background address empty, which the callers test. The id
// sits one level down, under "metaData".
Payload payloadOf(const TiXmlElement& fx, const char* child)
{
    Payload payload;
    const TiXmlElement* data = fx.FirstChildElement(child);
    const char* text = data != nullptr ? data->GetText() : nullptr;
    if (text == nullptr || !JsonInput::parseObject(text, payload.json, child))
        return payload;
    payload.backgroundUrl = JsonInput::text(payload["backgroundURL"]);
    payload.id = JsonInput::text(JsonInput::member(payload["metaData"], "id"));
    return payload;
}

// Adds the files both kinds of model share; only the payload member behind data.json and the name
// of the marker file differ. The caller still has to commit the writer.
void addModelFiles(ModelFolderWriter& writer, const Payload& payload, const char* dataName,
                   const char* marker)
{
    writer.addJson("data.json", payload[dataName]);
    writer.addJson("template.json", payload["panelData"]);
    writer.addJson("meta.json", payload["metaData"]);
    writer.addFile(marker, "\n");
}

std::string displayNameOf(const Payload& payload)
{
    return JsonInput::text(JsonInput::member(payload["metaData"], "displayName"));
}

// Passes the length explicitly because image data can contain zero bytes, at which a plain C
// string would end.
std::string bytesOf(const juce::MemoryOutputStream& stream)
{
    return std::string(static_cast<const char*>(stream.getData()), stream.getDataSize());
}

// True at any depth below the bundle, but not for the bundle folder itself, and false when the
// bundle path is empty.
bool insideBundle(const std::string& folder)
{
    const std::string bundle = ProductHelper::bundlePath();
    return !bundle.empty() && juce::File(folder).isAChildOf(juce::File(bundle));
}

// Writes the amplifier's files into its saving folder; its display name, or "" when nothing
// could be written.
std::string installAmp(const std::string& folder, const Payload& payload)
{
    // The error_code overload reports a failed check as "does not exist" instead of throwing. The
    // writer's flag is thus true only when no existing folder was found.
    std::error_code error;
    ModelFolderWriter writer(folder, !std::filesystem::exists(folder, error));
    addModelFiles(writer, payload, "ampData", "com.corvane.vexaamp.download");
    // The icon is optional: if it cannot be drawn, the amplifier is installed without icon.png.
    juce::MemoryOutputStream icon(16384);
    if (VexaAmpHelper::createAmpIconStreamFromTemplateJson(payload["panelData"], displayNameOf(payload),
                                                           icon))
        writer.addFile("icon.png", bytesOf(icon));
    // The name is read from the folder, so this has to come after the commit.
    if (!writer.commit())
        return "";
    return VexaAmpHelper::nameOfVexaAmpInPack(folder);
}
} // namespace

// Installs the files only while the saving folder name is "Vexa" and the amplifier has no
// data.json yet. The background picture is handled separately, so an amplifier that was already
// installed can still receive one.
std::string KeltoCloudPresets::SaveVexaAmpFromPreset(const TiXmlElement& fx)
{
    const Payload payload = payloadOf(fx, "Ampdata");
    const std::string folder = VexaAmpHelper::getAmpSavingFolder(payload.id);
    // Folders inside the bundle belong to the application's own resources and are not written to.
    if (folder.empty() || insideBundle(folder))
        return "";
    // Stays empty for an amplifier that was installed before, so the caller does not list it as
    // new.
    std::string name;
    // An amplifier already installed keeps its files.
    if (VexaAmpHelper::saveFolderName() == "Vexa" && !ModelFolderRules::holdsFile(folder, "data.json"))
        name = installAmp(folder, payload);
    if (payload.backgroundUrl.empty())
        return "";
    // Only into an installed amplifier: a folder holding nothing but a picture is no model.
    if (ModelFolderRules::holdsFile(folder, "data.json"))
        PresetServiceHttp::downloadImage(payload.backgroundUrl,
                                         ProductHelper::pathConcat(folder, "background.png"));
    return name;
}

// Unlike the amplifier, the pedal is written again even when it is already installed. Everything
// is gathered in the writer before the swap, so the picture and icon arrive together with the data
// files.
std::string KeltoCloudPresets::SaveVEXADistortionFromPreset(const TiXmlElement& fx)
{
    const Payload payload = payloadOf(fx, "Distortiondata");
    // Without an id there is no folder to choose, so the helper is not asked.
    const std::string folder = payload.id.empty() ? "" : VexaDistortionHelper::getAmpSavingFolder(payload.id);
    if (folder.empty())
        return "";
    // The pedal in the preset replaces one of its id, swapped in whole once it is written.
    ModelFolderWriter writer(folder, true);
    addModelFiles(writer, payload, "distortionData", "com.corvane.vexa.download");
    // Remains empty unless the download succeeds; the icon is then drawn without a background and
    // the installation goes on.
    std::string background;
    if (payload.backgroundUrl.empty())
        CVLogWithSrcLocation(__FILE__, __LINE__, "%s", "no user-imported background image");
    else
    {
        // Downloaded to the staged path, because the final folder does not get its new contents
        // until the commit.
        const std::string staged = writer.stagedPathOf("background.png");
        if (!staged.empty() && PresetServiceHttp::downloadImage(payload.backgroundUrl, staged))
            background = staged;
        else
            CVLogWithSrcLocation(__FILE__, __LINE__, "%s",
                                 "[VEXA Pedal Preset] failed to download background.png");
    }
    // Drawn before the commit, while `background` still points at the staged picture.
    juce::MemoryOutputStream icon(16384);
    if (VexaDistortionHelper::createAmpIconStreamFromTemplateJson(payload["panelData"],
                                                                  displayNameOf(payload), icon, background))
        writer.addFile("icon.png", bytesOf(icon));
    // On failure the id is not remembered, so the helper is not pointed at a folder whose
    // replacement did not happen.
    if (!writer.commitReplacing())
        return "";
    VexaDistortionHelper::rememberFolder(payload.id, folder);
    return VexaDistortionHelper::nameOfVexaAmpInPack(folder);
}
