/*
 * Loads, saves, renames and removes a custom model kept as a folder of JSON files and pictures,
 * and maps the controls of its panel to block parameters. A load runs in two stages: check reads
 * the files and throws on a bad pack, then apply changes the model. Saves collect their files in a
 * ModelFolderWriter and take effect at its commit, after which a new model is registered.
 * loadedFolder, set by a load, is what overwriting, renaming, removing and the marker tests work
 * on. Traits supplies what differs between amplifiers and pedals.
 */
#include "custom/CustomModel.h"

#include "custom/AmpModel.h"
#include "custom/Base64.h"
#include "custom/BlockCoreFactory.h"
#include "custom/BlockModel.h"
#include "custom/DistortionModel.h"
#include "custom/ImageDownload.h"
#include "custom/ModelFolderRules.h"
#include "custom/ModelFolderWriter.h"
#include "custom/SigPathModel.h"
#include "model/CVCollection.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/CVValue.h"
#include "model/JsonInput.h"
#include "model/ProductHelper.h"
#include "model/ScopeLogger.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace
{
namespace fs = std::filesystem;
using PH = ProductHelper;

constexpr const char* kPngPrefix = "data:image/png;base64,";

// The format version as the C library's atof reads it, at float precision ("1.3.9" is 1.3).
float versionNumber(const std::string& text)
{
    return static_cast<float>(std::atof(text.c_str()));
}

// The chain's block objects; false when "sigPath", "blocks" or "items" are not what a chain
// is made of, or a block has no text identifier.
bool chainItems(const Json::Value& data, Json::Value& items)
{
    // A missing or null "items" counts as an empty chain and passes; a missing "blocks" does not.
    const Json::Value& blocks = JsonInput::member(JsonInput::member(data, "sigPath"), "blocks");
    if (!blocks.isObject())
        return false;
    items = JsonInput::member(blocks, "items");
    if (items.isNull())
        items = Json::Value(Json::arrayValue);
    if (!items.isArray())
        return false;
    for (const Json::Value& item : items)
        if (!item.isObject() || !JsonInput::member(item, "id").isString())
            return false;
    return true;
}

// The first module the chain names that the engine cannot make; "" when it makes them all. The
// chain model reads a chain holding a pre-distortion stage as a pedal's.
std::string missingModule(const Json::Value& items)
{
    // Settled over the whole chain before any identifier is resolved, because the pre-distortion
    // block may stand after blocks whose module name depends on it.
    bool pedal = false;
    for (const Json::Value& item : items)
        pedal = pedal || item["id"].asString().find("vexa.predistortion") != std::string::npos;
    for (const Json::Value& item : items)
    {
        const std::string id = item["id"].asString();
        // An empty identifier is reported as "(empty)", since an empty result would mean that no
        // module is missing.
        if (!BlockCoreFactory::knows(BlockModel::moduleIdentifier(id, pedal)))
            return id.empty() ? "(empty)" : id;
    }
    return "";
}

bool isInside(const std::string& path, const std::string& folder)
{
    std::error_code error;
    // weakly_canonical also takes paths whose last parts do not exist yet, which is the case for
    // the folder of a new model.
    const fs::path inner = fs::weakly_canonical(path, error);
    const fs::path outer = fs::weakly_canonical(folder, error);
    if (error || outer.empty())
        return false;
    // Compared part by part, not as text: against "/app/res", "/app/res/amps" gives "amps" and is
    // inside, while "/app/res2" gives "../res2" and is outside. The folder itself gives "." and
    // counts as inside.
    const fs::path relative = inner.lexically_relative(outer);
    return !relative.empty() && *relative.begin() != "..";
}

std::string pngDataUrl(const std::string& bytes)
{
    return kPngPrefix + base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                                      static_cast<unsigned int>(bytes.size()));
}

Json::Value markedMeta(const Json::Value& meta, const std::string& id)
{
    // Works on a copy. Metadata that is no object is replaced by an empty one, and an id the
    // caller brought along is overwritten, so the file agrees with the folder made for the new id.
    Json::Value written = meta.isObject() ? meta : Json::Value(Json::objectValue);
    written["id"] = id;
    return written;
}
} // namespace

// What a load has read and checked before it changes anything.
template <class Traits> struct CustomModel<Traits>::Checked
{
    std::string id;
    std::string name;
    std::string icon;
    Json::Value data;
    Json::Value templateJson;
    // False when template.json is missing or does not parse. That does not stop a load: apply then
    // leaves the panel's contents alone apart from the icon.
    bool hasTemplate = false;
};

template <class Traits> CVPropertyMap CustomModel<Traits>::defaults()
{
    return {{"sigPath", __CVValue__<SigPathModel>()}, {"controlPanel", __CVValue__<Panel>()}};
}

template <class Traits> CustomModel<Traits>::~CustomModel()
{
    m_originalJson = Json::Value();
}

template <class Traits> std::string CustomModel<Traits>::description()
{
    return Traits::kDescription;
}

template <class Traits> void CustomModel<Traits>::init()
{
    CVModel::init();
    // With no original JSON, hadBlockOriginally answers false until the next read.
    m_originalJson = Json::Value();
}

template <class Traits> void CustomModel<Traits>::deserializeJson(const Json::Value& json)
{
    // The whole JSON is kept although just "sigPath" is read into properties;
    // obtainParamsWithBlock later looks up blocks in it as they were loaded.
    m_originalJson = json;
    deserializePropertiesFromJson({"sigPath"}, json);
}

template <class Traits> Json::Value CustomModel<Traits>::serializeToJson() const
{
    return serializeJsonProperties({"sigPath"});
}

template <class Traits> std::string CustomModel<Traits>::folderOfVexaAmps()
{
    return Helper::folderOfVexaAmps();
}

template <class Traits> std::string CustomModel<Traits>::versionOfVexaAmpInPack(const std::string& folder)
{
    return Helper::versionOfVexaAmpInPack(folder);
}

template <class Traits> std::string CustomModel<Traits>::idOfVexaAmpInPack(const std::string& folder)
{
    return Helper::idOfVexaAmpInPack(folder);
}

template <class Traits> std::string CustomModel<Traits>::nameOfVexaAmpInPack(const std::string& folder)
{
    return Helper::nameOfVexaAmpInPack(folder);
}

template <class Traits> std::string CustomModel<Traits>::folderOfModel(const std::string& id)
{
    return Helper::folderOfVexaAmp(id);
}

template <class Traits> typename Traits::Model* CustomModel<Traits>::loadWithId(const std::string& id)
{
    return loadWithPack(folderOfModel(id));
}

template <class Traits> typename Traits::Model* CustomModel<Traits>::loadWithPack(const std::string& folder)
{
    ScopeLogger trace("loadWithPack", __FILE__, __LINE__);
    // check throws before anything in the model has changed, so a refused pack leaves the earlier
    // model in place. Steps that can refuse a pack belong there and not in apply.
    Checked checked = check(folder);
    apply(folder, checked);
    return static_cast<Model*>(this);
}

// Does not return. check relies on the throw to stop before it uses data that failed a test.
template <class Traits> void CustomModel<Traits>::refuse(typename Traits::Exception reason, const char* name)
{
    CVLogWithSrcLocation(__FILE__, __LINE__, "throw %s", name);
    throw reason;
}

template <class Traits>
typename CustomModel<Traits>::Checked CustomModel<Traits>::check(const std::string& folder)
{
    // The version is tested before the other files are opened, so a pack from a newer application
    // is reported as newer and not as badly formed. Text without a leading number reads as 0 and
    // passes; "1.3.9" against "1.3" compares as equal and loads.
    const float version = versionNumber(versionOfVexaAmpInPack(folder));
    const float appVersion = versionNumber(kVersion);
    CVLogWithSrcLocation(__FILE__, __LINE__, "ampVersion= %f, appVersion= %f", static_cast<double>(version),
                         static_cast<double>(appVersion));
    if (version > appVersion)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "ampVersion(%f) is larger than appVersion(%f)",
                             static_cast<double>(version), static_cast<double>(appVersion));
        throw Traits::kNewerVersion;
    }
    Checked checked;
    checked.id = idOfVexaAmpInPack(folder);
    checked.name = nameOfVexaAmpInPack(folder);
    checked.icon = iconOfAmpWithPack(folder);
    CVLogWithSrcLocation(__FILE__, __LINE__, "ampId= %s, ampName= %s, icon stream size= %d",
                         checked.id.c_str(), checked.name.c_str(), static_cast<int>(checked.icon.size()));

    // The tests below run left to right and each needs the one before: a path, then the text, then
    // the parsed object, then its chain.
    const std::string dataPath = ModelFolderRules::fileInModel(folder, "data.json");
    std::string text;
    Json::Value items;
    if (dataPath.empty() || !PH::readFileAsData(dataPath, text) ||
        !JsonInput::parseObject(text, checked.data, dataPath.c_str()) || !chainItems(checked.data, items))
        refuse(Traits::kInvalidFileFormat, Traits::kInvalidFileFormatName);
    // Modules are looked up now, while nothing is built, so a chain with one unknown module is
    // refused as a whole and not loaded in part.
    if (const std::string module = missingModule(items); !module.empty())
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] %s: no module for block %s", folder.c_str(),
                             module.c_str());
        refuse(Traits::kUnsupportedModule, Traits::kUnsupportedModuleName);
    }
    // Unlike data.json, the template is optional, so a failure here is recorded and not thrown.
    const std::string templatePath = ModelFolderRules::fileInModel(folder, "template.json");
    checked.hasTemplate = PH::readFileAsData(templatePath, text) &&
                          JsonInput::parse(text, checked.templateJson, templatePath.c_str());
    return checked;
}

template <class Traits> void CustomModel<Traits>::apply(const std::string& folder, Checked& checked)
{
    // Has to be set before isCustom() and isDownloaded() are asked below, because they look for
    // their marker files in this folder.
    loadedFolder = folder;
    panel()->set("iconImage", __CVValue__(checked.icon));
    set("ampId", __CVValue__(checked.id));
    set("ampName", __CVValue__(checked.name));
    // The icon was set inside the panel while the property still holds the same panel object, so
    // the change of "controlPanel" is announced explicitly.
    triggerPropertyChange("controlPanel", {{"newValue", (*this)["controlPanel"]}});
    set("isCustomOrDownloaded", __CVValue__(isCustom() || isDownloaded()));

    // check has made sure that "sigPath" and "blocks" are objects. A missing "items" is created
    // here as null, and the loop then has nothing to do.
    Json::Value& items = checked.data["sigPath"]["blocks"]["items"];
    // A selection saved with the chain is not restored: the blocks are marked unselected before
    // the chain is read. The value is the text "false", not a JSON boolean.
    for (Json::Value& item : items)
        item["selected"] = "false";
    deserializeJson(checked.data);
    if (checked.hasTemplate)
    {
        // The chain is read before the panel, whose controls refer to its blocks by identifier.
        panel()->deserializeJson(checked.templateJson);
        if (panel()->lastReadRefused())
            CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] %s: template.json refused, the panel is kept",
                                 folder.c_str());
    }
}

// Guards the calls that write or delete. An empty folder means that no model has been loaded from
// one, and a folder inside the bundle belongs to a factory model.
template <class Traits> bool CustomModel<Traits>::writable(const std::string& folder) const
{
    if (folder.empty() || isInside(folder, PH::bundlePath()))
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] %s: not a folder models are saved in",
                             folder.empty() ? "(none)" : folder.c_str());
        return false;
    }
    return true;
}

// Overwrites the loaded model under its present name and id. saveAs returns the id on success, so
// empty text means failure.
template <class Traits> bool CustomModel<Traits>::save(const std::string& iconBase64)
{
    return !saveAs(getStr("ampName"), false, "", iconBase64).empty();
}

template <class Traits>
std::string CustomModel<Traits>::saveAs(const std::string& name, const std::string& iconBase64)
{
    return saveAs(name, true, kUserMarker, iconBase64);
}

template <class Traits>
std::string CustomModel<Traits>::saveAs(const std::string& name, bool newAmp,
                                        const std::string& markerFileName, const std::string& iconBase64)
{
    validateName(name);
    // A new model gets a fresh id and a folder derived from it; otherwise both come from the
    // loaded model, and the save goes back to where the load came from.
    const std::string id = newAmp ? PH::getUUID() : getStr("ampId");
    const std::string folder = newAmp ? Traits::newFolderFor(folderOfVexaAmps(), id) : loadedFolder;
    // Tested before the writer is made, so a refused save leaves no staged files behind.
    if (!PH::isSafeName(id) || !writable(folder))
        return "";
    CVLogWithSrcLocation(__FILE__, __LINE__, "AMP %s: saveAs:%s newAmp:%d, path:%s", id.c_str(), name.c_str(),
                         newAmp ? 1 : 0, folder.c_str());
    ModelFolderWriter writer(folder, newAmp);
    Json::Value data = serializeToJson();
    // Runs before data.json is handed to the writer, so that what Traits takes from the panel is
    // included in the file.
    Traits::addToData(data, *panel());
    writer.addJson("data.json", data);
    writer.addJson("template.json", panel()->serializeToJson());
    Json::Value meta(Json::objectValue);
    meta["displayName"] = name;
    meta["id"] = id;
    meta["description"] = "description for " + name;
    meta["version"] = kVersion;
    writer.addJson("meta.json", meta);
    std::string background;
    // A factory model's picture stays with the factory model.
    if (newAmp && !loadedFolder.empty() && !isInside(loadedFolder, PH::bundlePath()) &&
        PH::readFileAsData(PH::pathConcat(loadedFolder, "background.png"), background))
        writer.addFile("background.png", background);
    if (newAmp && PH::isSafeName(markerFileName))
        writer.addFile(markerFileName, "\n");
    writer.addFile("icon.png", base64_decode(iconBase64));
    if (!writer.commit())
        return "";
    // Registered only after a successful commit, so a failed save does not add a model whose
    // folder is not there. An overwritten model keeps its id and folder and is not registered
    // again.
    if (newAmp)
        Traits::registerSaved(id, folder);
    return id;
}

// Stores JSON supplied by the caller as a new model. The chain, panel and loadedFolder of this
// object are not touched, so the new model has to be loaded separately.
template <class Traits>
bool CustomModel<Traits>::saveWithData(const Json::Value& data, const Json::Value& meta,
                                       const Json::Value& templateJson, const std::string& backgroundUrl,
                                       const std::string& markerFileName, const std::string& iconBase64,
                                       const std::string& backgroundBase64)
{
    ScopeLogger trace("saveWithData", __FILE__, __LINE__);
    const std::string id = PH::getUUID();
    const std::string folder = Traits::newFolderFor(folderOfVexaAmps(), id);
    CVLogWithSrcLocation(__FILE__, __LINE__, "Preset ID= %s, background.length= %d, smallIconData.length= %d",
                         id.c_str(), static_cast<int>(backgroundUrl.size()),
                         static_cast<int>(iconBase64.size()));
    if (!writable(folder))
        return false;
    ModelFolderWriter writer(folder, true);
    writer.addJson("data.json", data);
    writer.addJson("template.json", templateJson);
    writer.addJson("meta.json", markedMeta(meta, id));
    // Picture data passed in directly wins over the address. A download goes straight to the
    // staged path, so it must be finished before commit.
    if (!backgroundBase64.empty())
        writer.addFile("background.png", base64_decode(backgroundBase64));
    else if (!backgroundUrl.empty())
        ImageDownload::fetch(backgroundUrl, writer.stagedPathOf("background.png"));
    else
        CVLogWithSrcLocation(__FILE__, __LINE__, "no user-imported background image");
    if (PH::isSafeName(markerFileName))
        writer.addFile(markerFileName, "\n");
    addIcon(writer, iconBase64, true);
    if (!writer.commit())
        return false;
    // Follows the commit for the same reason as in saveAs.
    Traits::registerSaved(id, folder);
    return true;
}

template <class Traits>
void CustomModel<Traits>::addIcon(ModelFolderWriter& writer, const std::string& iconBase64, bool logged)
{
    // Empty text adds no icon file; logged decides whether that is reported.
    if (iconBase64.empty())
    {
        if (logged)
            CVLogWithSrcLocation(__FILE__, __LINE__, "*** fail to write icon.png");
        return;
    }
    CVLogWithSrcLocation(__FILE__, __LINE__, "icon.png: std::istringstream.size()= %d",
                         static_cast<int>(iconBase64.size()));
    std::string bytes = base64_decode(iconBase64);
    // The size is logged before the bytes are moved into the writer, as they may not be used
    // afterwards.
    CVLogWithSrcLocation(__FILE__, __LINE__, "icon.png: std::ofstream.size()= %d",
                         static_cast<int>(bytes.size()));
    writer.addFile("icon.png", std::move(bytes));
}

template <class Traits> bool CustomModel<Traits>::rename(const std::string& name)
{
    validateName(name);
    // Also stops a rename when nothing is loaded, because loadedFolder is then empty.
    if (!writable(loadedFolder))
        return false;
    Json::Value meta(Json::objectValue);
    meta["displayName"] = name;
    meta["id"] = getStr("ampId");
    // Opened on the existing folder with the flag for a new one off, as when saving over a loaded
    // model. The ampName property is not set here, so a caller that shows it must update it.
    ModelFolderWriter writer(loadedFolder, false);
    writer.addJson("meta.json", meta);
    return writer.commit();
}

template <class Traits> void CustomModel<Traits>::remove()
{
    // Matters most here, since what follows deletes the folder with all it holds.
    if (!writable(loadedFolder))
        return;
    std::error_code error;
    // The error code version does not throw; a failure is logged. Either way the model in memory
    // and loadedFolder stay as they are.
    fs::remove_all(loadedFolder, error);
    if (error)
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] remove %s: %s", loadedFolder.c_str(),
                             error.message().c_str());
}

template <class Traits> bool CustomModel<Traits>::validateName(const std::string&)
{
    return true;
}

// A tag is the mere presence of a file in the loaded folder; its content is not looked at. The
// background picture is tested in the same way.
template <class Traits> bool CustomModel<Traits>::isTaggedWith(const std::string& fileName)
{
    return ModelFolderRules::holdsFile(loadedFolder, fileName);
}

template <class Traits> bool CustomModel<Traits>::isCustom()
{
    return isTaggedWith(kUserMarker);
}

template <class Traits> bool CustomModel<Traits>::isDownloaded()
{
    return isTaggedWith(kDownloadMarker);
}

template <class Traits> std::string CustomModel<Traits>::getBackgroundImgPath()
{
    return isTaggedWith("background.png") ? PH::pathConcat(loadedFolder, "background.png") : "";
}

template <class Traits> std::string CustomModel<Traits>::iconOfAmpWithId(const std::string& id)
{
    return iconOfAmpWithPack(folderOfModel(id));
}

template <class Traits> std::string CustomModel<Traits>::iconOfAmpWithPack(const std::string& folder)
{
    std::string bytes;
    // An unknown folder and an unreadable icon both give empty text, and a load carries on with
    // that as its icon.
    if (folder.empty() || !PH::readFileAsData(PH::pathConcat(folder, "icon.png"), bytes))
        return "";
    return pngDataUrl(bytes);
}

template <class Traits> std::string CustomModel<Traits>::pngDataUrlOf(const juce::MemoryOutputStream& png)
{
    // The size is passed along because PNG data holds zero bytes, at which a plain C string would
    // end.
    return ::pngDataUrl(std::string(static_cast<const char*>(png.getData()), png.getDataSize()));
}

template <class Traits> std::string CustomModel<Traits>::createAmpIconData()
{
    // 2048 bytes is the initial capacity; the stream grows when the picture needs more.
    juce::MemoryOutputStream out(2048);
    Traits::renderIcon(panel()->serializeToJson(), getStr("ampName"), out);
    return pngDataUrlOf(out);
}

template <class Traits> std::string CustomModel<Traits>::createMossHarborAmpIconData()
{
    juce::MemoryOutputStream out(2048);
    Helper::createMossHarborAmpIconStreamFromTemplateJson(panel()->serializeToJson(), getStr("ampName"),
                                                          getBackgroundImgPath(), cabinetIndex(), out);
    return pngDataUrlOf(out);
}

template <class Traits> int CustomModel<Traits>::cabinetIndex() const
{
    // The IR loader is looked for first, so it decides when the chain has both blocks; -1 then
    // stands for no built-in cabinet.
    if (sigPath()->block("vexa.IRLoader") != nullptr)
        return -1;
    // The parameter holds the index in thousandths: 0.125 gives cabinet 125. With neither block in
    // the chain the index is 0.
    if (const BlockModel* cab = sigPath()->block("vexa.cab"))
        return static_cast<int>(cab->paramValueForIndex(0) * 1000.0f);
    return 0;
}

template <class Traits> CVCollection* CustomModel<Traits>::controls() const
{
    const std::shared_ptr<CVVariant> value = panel()->get("elements");
    // Null when the panel has no "elements" or they are not a collection; the callers treat that
    // as no controls.
    return value ? dynamic_cast<CVCollection*>(static_cast<CVModel*>(*value)) : nullptr;
}

// Resolves a control to the blocks it drives, in the order Traits lists them. Blocks missing from
// the chain are left out, so a control naming two blocks of which one is present gives one target.
// paramID is meaningful only when the result is not empty. The pointers belong to the chain model
// and should not be kept across a change of the chain.
template <class Traits> std::vector<BlockModel*> CustomModel<Traits>::targetsOf(int index, int& paramID)
{
    std::vector<BlockModel*> targets;
    CVCollection* elements = controls();
    // Valid indexes run from 0 to length - 1; others give no targets, so reading yields 0 or empty
    // text and writing does nothing.
    if (elements == nullptr || index < 0 || index >= elements->length())
        return targets;
    const std::shared_ptr<CVVariant> item = elements->toArray()[static_cast<size_t>(index)];
    const CVModel* control = item ? static_cast<CVModel*>(*item) : nullptr;
    if (control == nullptr || !Traits::paramIdOf(control->getStr("paramID"), paramID))
        return targets;
    for (const std::string& id : Traits::blockIdsOf(control->getStr("indexID")))
        if (BlockModel* block = sigPath()->block(id))
            targets.push_back(block);
    return targets;
}

template <class Traits> int CustomModel<Traits>::numberOfParameters()
{
    const CVCollection* elements = controls();
    return elements != nullptr ? elements->length() : 0;
}

template <class Traits> float CustomModel<Traits>::getParameterAtIndex(int index)
{
    int paramID = 0;
    // When a control drives several blocks, the first one present speaks for all of them.
    // setParameterAtIndex writes to each target, which keeps them alike.
    const std::vector<BlockModel*> targets = targetsOf(index, paramID);
    return targets.empty() ? 0.0f : targets.front()->paramValueForIndex(paramID);
}

template <class Traits> void CustomModel<Traits>::setParameterAtIndex(int index, float value)
{
    // Filled in by targetsOf, which runs once, before the first pass of the loop.
    int paramID = 0;
    for (BlockModel* block : targetsOf(index, paramID))
        block->setParamValueTo(value, paramID);
}

template <class Traits> std::string CustomModel<Traits>::getParameterTextAtIndex(int index)
{
    int paramID = 0;
    const std::vector<BlockModel*> targets = targetsOf(index, paramID);
    return targets.empty() ? "" : Traits::paramText(*targets.front(), paramID);
}

template <class Traits> SigPathModel* CustomModel<Traits>::sigPath() const
{
    const std::shared_ptr<CVVariant>& value = (*this)["sigPath"];
    // Null when the property is missing or holds another kind of model.
    return value ? dynamic_cast<SigPathModel*>(static_cast<CVModel*>(*value)) : nullptr;
}

template <class Traits> typename Traits::Panel* CustomModel<Traits>::panel() const
{
    const std::shared_ptr<CVVariant>& value = (*this)["controlPanel"];
    return value ? dynamic_cast<Panel*>(static_cast<CVModel*>(*value)) : nullptr;
}

template <class Traits>
Json::Value CustomModel<Traits>::obtainParamsWithBlock(const std::string& blockId) const
{
    // Searches the JSON of the last read, not the live chain, so changes made since then do not
    // show. The first block with a matching identifier is returned as a copy, and null means there
    // was none.
    const Json::Value& items =
        JsonInput::member(JsonInput::member(JsonInput::member(m_originalJson, "sigPath"), "blocks"), "items");
    if (items.isArray())
        for (const Json::Value& item : items)
            if (JsonInput::text(JsonInput::member(item, "id")) == blockId)
                return item;
    return Json::Value();
}

// Stays true for a block that has since been taken out of the chain, which block() on the chain
// model could not tell.
template <class Traits> bool CustomModel<Traits>::hadBlockOriginally(const std::string& blockId) const
{
    return !obtainParamsWithBlock(blockId).isNull();
}

// The template's members are defined in this source file, so the two kinds of model have to be
// instantiated here for other sources to link to them.
template class CustomModel<AmpModelTraits>;
template class CustomModel<DistortionModelTraits>;
