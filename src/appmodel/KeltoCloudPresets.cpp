/*
 * Moves presets between the online service and the local preset store. A download first has its
 * custom models installed, then gets an entry in the bank, then has its file copied to the path
 * the store chose. An upload goes the other way: pictures are sent, their addresses are set on the
 * signal path, and the preset is saved and read back as text. The store's lock is held while
 * entries and files change, but not during the picture transfers that come before.
 */
#include "appmodel/KeltoCloudPresets.h"

#include "appmodel/PresetServiceHttp.h"
#include "engine/xml/TiXmlDocument.h"
#include "engine/xml/TiXmlElement.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/ProductHelper.h"
#include "state/KeltoSigPathModel.h"

#include <cstdlib>
#include <mutex>

namespace
{
// Returns before touching `result` when the name is empty, so a list appears only once it has an
// entry. The same model used by two blocks is listed once.
void appendOnce(Json::Value& result, const char* list, const std::string& name)
{
    if (name.empty())
        return;
    Json::Value& names = result[list];
    for (const Json::Value& listed : names)
        if (listed.asString() == name)
            return;
    names.append(name);
}

// Chooses the installer by the block's descriptor; a block with another descriptor, or with none,
// is passed over.
void installBlock(const TiXmlElement& fx, Json::Value& result)
{
    const char* descriptor = fx.Attribute("descriptor");
    const std::string kind = descriptor != nullptr ? descriptor : "";
    if (kind == "VexaAmp")
        appendOnce(result, "VEXA Amp", KeltoCloudPresets::SaveVexaAmpFromPreset(fx));
    else if (kind == "VexaDistortion")
        appendOnce(result, "VEXA Pedal", KeltoCloudPresets::SaveVEXADistortionFromPreset(fx));
}

// Accepts the descriptor with and without its prefix.
bool isSplitter(const TiXmlElement& fx)
{
    const char* descriptor = fx.Attribute("descriptor");
    const std::string kind = descriptor != nullptr ? descriptor : "";
    return kind == "KELTO.Splitter" || kind == "Splitter";
}

// The address of an image uploaded in this call, else a fresh upload; a failed upload is not
// remembered, so the next block with that image tries again.
std::string addressOf(const std::string& image, const std::string& user, const std::string& password,
                      std::map<std::string, std::string>& uploaded)
{
    const auto found = uploaded.find(image);
    if (found != uploaded.end())
        return found->second;
    const std::string address = PresetServiceHttp::uploadImage(image, user, password);
    if (!address.empty())
        uploaded[image] = address;
    return address;
}
} // namespace

// The custom models are installed before the lock is taken, since that step may download pictures.
// They stay installed, and stay listed in the result, even when the store then refuses the name or
// the copy fails.
Json::Value KeltoCloudPresets::saveDownloadPreset(int bank, const std::string& name, const std::string& path)
{
    Json::Value result(Json::objectValue);
    ProcessIntegrationProductInSavedPreset(path, result);
    KeltoPresetManager& store = sigPath.m_presetManager;
    std::lock_guard<std::recursive_mutex> hold(store.lock);
    std::string target;
    const int added = store.saveToPreset(bank, name, target);
    if (added <= 0)
    {
        result["returnCode"] = added;
        return result;
    }
    if (ProductHelper::copyItemAtPath(path, target))
    {
        result["returnCode"] = 1;
        return result;
    }
    // An entry without its file would name a preset that cannot load.
    CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] saveDownloadPreset: the preset file was not copied");
    // The entry just added is the last of its bank, hence size - 1: with 8 entries after the add,
    // index 7 goes. The lock held since saveToPreset keeps other holders of it from appending in
    // between.
    store.deletePreset(bank, store.getBankSize(bank) - 1);
    result["returnCode"] = -2;
    return result;
}

// Walks the blocks directly under "Fxs". A splitter carries no model itself but holds further
// "Fxs" branches, so the "Fx" blocks of each branch are visited too, one level deep.
bool KeltoCloudPresets::ProcessIntegrationProductInSavedPreset(const std::string& path, Json::Value& result)
{
    std::string text;
    TiXmlDocument document;
    if (!ProductHelper::readFileAsData(path, text) || !document.Parse(text))
        return false;
    const TiXmlElement* root = document.FirstChildElement("TambrelPreset");
    const TiXmlElement* fxs = root != nullptr ? root->FirstChildElement("Fxs") : nullptr;
    for (const TiXmlElement* fx = fxs != nullptr ? fxs->FirstChildElement() : nullptr; fx != nullptr;
         fx = fx->NextSiblingElement())
    {
        if (!isSplitter(*fx))
        {
            installBlock(*fx, result);
            continue;
        }
        for (const TiXmlElement* branch = fx->FirstChildElement("Fxs"); branch != nullptr;
             branch = branch->NextSiblingElement())
            for (const TiXmlElement* block = branch->FirstChildElement("Fx"); block != nullptr;
                 block = block->NextSiblingElement())
                installBlock(*block, result);
    }
    return true;
}

// The uploads must come before saveForUpload, because the addresses they set on the signal path
// have to be in the file it writes. Sharing one map between amplifiers and pedals sends a picture
// used by both only once.
Json::Value KeltoCloudPresets::getUploadPreset(const std::string& user, const std::string& password)
{
    if (sigPath.m_keltoSigPath == nullptr)
        return Json::Value(Json::objectValue);
    std::map<std::string, std::string> uploaded;
    uploadAmpBackgrounds(user, password, uploaded);
    uploadPedalBackgrounds(user, password, uploaded);
    return saveForUpload();
}

void KeltoCloudPresets::uploadAmpBackgrounds(const std::string& user, const std::string& password,
                                             std::map<std::string, std::string>& uploaded)
{
    std::string first;
    std::string second;
    sigPath.m_keltoSigPath->getAmpBackgroundImgPath(first, second);
    std::string firstUrl = first.empty() ? "" : addressOf(first, user, password, uploaded);
    // When both amplifiers use the same picture, the first result is reused even if it is empty,
    // so a failed upload is not tried a second time here.
    std::string secondUrl =
        second == first ? firstUrl : (second.empty() ? "" : addressOf(second, user, password, uploaded));
    sigPath.m_keltoSigPath->setAmpBackgroundImgUrl(firstUrl, secondUrl);
}

void KeltoCloudPresets::uploadPedalBackgrounds(const std::string& user, const std::string& password,
                                               std::map<std::string, std::string>& uploaded)
{
    for (const auto& [where, image] : sigPath.m_keltoSigPath->getAllDistPedalBackgroundImgPathOnSigPath())
    {
        std::string address = image.empty() ? "" : addressOf(image, user, password, uploaded);
        // The key is "section:row", so "1:3" is split into section 1 and row 3. A pedal whose
        // picture has no address, or whose key has no colon, is left as it was.
        const size_t colon = where.find(':');
        if (address.empty() || colon == std::string::npos)
            continue;
        const int section = std::atoi(where.substr(0, colon).c_str());
        const int row = std::atoi(where.substr(colon + 1).c_str());
        sigPath.m_keltoSigPath->setDistBackgroundImgUrl(section, row, address);
    }
}

// Holds the lock from savePreset until the text is read back, so that the path, name, version and
// contents belong to one preset for everyone who takes this lock. An empty path or a failed write
// gives an empty object.
Json::Value KeltoCloudPresets::saveForUpload()
{
    KeltoPresetManager& store = sigPath.m_presetManager;
    std::lock_guard<std::recursive_mutex> hold(store.lock);
    const std::string path = store.savePreset();
    if (path.empty())
        return Json::Value(Json::objectValue);
    const std::string version = sigPath.getCurrentPresetVersion();
    // Read back from the file just written, so the published text is exactly what was saved.
    std::string text;
    if (!sigPath.m_keltoSigPath->SerializeToXmlPresetFile(path, store.getCurrentPresetName(), version) ||
        !ProductHelper::readFileAsData(path, text))
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] getUploadPreset: the current preset was not saved");
        return Json::Value(Json::objectValue);
    }
    Json::Value result(Json::objectValue);
    result["preset_data"] = text;
    result["preset_version"] = version;
    return result;
}
