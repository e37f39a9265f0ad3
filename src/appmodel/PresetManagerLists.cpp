// The amplifier and pedal lists of the registered product folders, and their time stamps.
#include "appmodel/FolderTimes.h"
#include "appmodel/PresetManager.h"

#include "custom/CustomModel.h"
#include "custom/ModelFolderRules.h"
#include "custom/VexaAmpHelper.h"
#include "custom/VexaDistortionHelper.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/JsonInput.h"
#include "model/ProductHelper.h"

#include <filesystem>
#include <system_error>

namespace
{
using PH = ProductHelper;
using Rules = ModelFolderRules;
constexpr const char* kUserMarker = "com.corvane.vexaamp.user";
constexpr const char* kDownloadMarker = "com.corvane.vexaamp.download";
constexpr const char* kDesignerFolder = "Vexa";

// Only the presence of a marker counts, its content is not read, and either one is enough.
bool marked(const std::string& folder)
{
    return PH::fileExistsAtPath(PH::pathConcat(folder, kUserMarker)) ||
           PH::fileExistsAtPath(PH::pathConcat(folder, kDownloadMarker));
}

// Exact opposite of CustomOrDownload. Both ask marked(), so a folder whose markers do not change
// passes one filter and fails the other, which keeps the factory and custom lists apart.
class NotCustomAndDownload final : public PresetManager::AmpsFilterProc
{
public:
    bool operator()(std::string folderPath) override { return !marked(folderPath); }
};

class CustomOrDownload final : public PresetManager::AmpsFilterProc
{
public:
    bool operator()(std::string folderPath) override { return marked(folderPath); }
};

// With the flag set, the first part is used as the root path as it stands; otherwise
// globalPresetsOf turns it into one. The list and time stamp walks all go through here, so they
// look in the same places.
std::string rootOf(const std::pair<std::string, bool>& entry)
{
    return entry.second ? entry.first : Rules::globalPresetsOf(entry.first);
}

// The first element of the gear amplifier configuration's "amps" with that id, or null.
const Json::Value& gearEntryOf(const Json::Value& gear, const std::string& id)
{
    // Static because the function returns a reference, which must stay valid after the call. A
    // match refers into `gear`, so the caller has to keep that document alive while using the
    // result.
    static const Json::Value none;
    const Json::Value& amps = JsonInput::member(gear, "amps");
    if (amps.isArray())
        for (const Json::Value& entry : amps)
            if (JsonInput::text(JsonInput::member(entry, "id")) == id)
                return entry;
    return none;
}

Json::Value ampEntry(const std::string& folder, bool designer, const Json::Value& gear)
{
    Json::Value entry(Json::objectValue);
    entry["id"] = VexaAmpHelper::idOfVexaAmpInPack(folder);
    // Stays empty for an amplifier that the gear configuration does not list, and getAmpsIf drops
    // entries with an empty name. Being listed there is therefore what makes a non-designer
    // amplifier appear.
    entry["displayName"] = "";
    // Designer amplifiers take their name from their own folder and a fixed category, so they need
    // no entry in the gear configuration.
    if (designer)
    {
        entry["displayName"] = VexaAmpHelper::nameOfVexaAmpInPack(folder);
        entry["category"] = "VEXA AMP";
        return entry;
    }
    const Json::Value& listed = gearEntryOf(gear, entry["id"].asString());
    if (!listed.isNull())
    {
        entry["displayName"] = JsonInput::text(JsonInput::member(listed, "displayName"));
        entry["category"] = JsonInput::text(JsonInput::member(listed, "category"));
    }
    return entry;
}

// Every file or folder directly inside `folder`, in file-system order.
std::vector<std::string> entriesIn(const std::string& folder)
{
    // Unlike Rules::subfolders, this is meant to return plain files too, since a changed file
    // directly in a pedal group counts for the pedal time stamp. A missing folder gives an empty
    // list.
    std::vector<std::string> entries;
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            entries.push_back(entry.path().string());
    return entries;
}
} // namespace

Json::Value PresetManager::getFactoryDefaultAmps()
{
    NotCustomAndDownload filter;
    return getAmpsIf(filter);
}

Json::Value PresetManager::getCustomAmps()
{
    CustomOrDownload filter;
    return getAmpsIf(filter);
}

Json::Value PresetManager::getAmpsIf(AmpsFilterProc& filter)
{
    Json::Value list(Json::arrayValue);
    // Read once ahead of the loops, so all entries of one call are matched against the same copy.
    const Json::Value gear = getGearAmpConfig();
    for (const auto& registered : VexaAmpHelper::productFolders())
    {
        // Both parts must match: an entry called "Vexa" whose flag is set is treated like any
        // other product.
        const bool designer = !registered.second && registered.first == kDesignerFolder;
        for (const std::string& folder : Rules::subfolders(rootOf(registered)))
        {
            Json::Value entry = ampEntry(folder, designer, gear);
            // The id is tested before the filter, so the marker files are looked up only for
            // folders that have an id.
            if (!entry["id"].asString().empty() && filter(folder) && !entry["displayName"].asString().empty())
                list.append(entry);
        }
    }
    return list;
}

Json::Value PresetManager::getLinkDistortion()
{
    return getDistortionsIf();
}

Json::Value PresetManager::getDistortionsIf()
{
    Json::Value list(Json::arrayValue);
    for (const auto& registered : VexaDistortionHelper::productFolders())
    {
        if (registered.second)
            continue; // the factory pedals of the resources are listed through their copies
        // Pedals lie one level deeper than amplifiers: root, then group, then pedal folder.
        // Amplifier folders sit directly under the root.
        for (const std::string& group : Rules::subfolders(rootOf(registered)))
            for (const std::string& pedal : Rules::subfolders(group))
            {
                const std::string id = VexaDistortionHelper::idOfVexaAmpInPack(pedal);
                if (id.empty())
                    continue;
                Json::Value entry(Json::objectValue);
                entry["id"] = id;
                entry["displayName"] = VexaDistortionHelper::nameOfVexaAmpInPack(pedal);
                entry["category"] = "VEXA Pedal";
                list.append(entry);
            }
    }
    // The same walk decides which folder each pedal id loads from.
    VexaDistortionHelper::getAllVexaDist();
    return list;
}

// Finds the newest creation time over all amplifier folders and compares it with the stored stamp.
// If the stamp is at 10:00 and a folder was created at 10:05, this call returns true and the next
// one false. Removing folders can only lower the newest time, so it is not reported.
bool PresetManager::isAmpsListTimeStampChange()
{
    juce::Time newest = juce::Time(1980, 0, 1, 0, 0, 0, 0, true);
    for (const auto& registered : VexaAmpHelper::productFolders())
        for (const std::string& folder : Rules::subfolders(rootOf(registered)))
            newest = std::max(newest, FolderTimes::creationTime(folder));
    if (!(ampListStamp < newest))
        return false;
    // Moving the stamp is what makes each change report once; a caller that ignores the true
    // result will not get it again.
    ampListStamp = newest;
    return true;
}

bool PresetManager::IsDistPedalListTimeStampChange()
{
    // Starts from the stamp instead of the 1980 floor, so the log line below is written only for
    // entries newer than the last reported change.
    juce::Time newest = pedalListStamp;
    for (const auto& registered : VexaDistortionHelper::productFolders())
    {
        if (registered.second)
            continue;
        for (const std::string& group : Rules::subfolders(rootOf(registered)))
            for (const std::string& entry : entriesIn(group))
            {
                const juce::Time changed = FolderTimes::modificationTime(entry);
                // Keeps a running maximum. With the stamp at 5 and entries at 7, 6 and 9, it logs
                // the 7 and the 9, and the stamp ends at 9.
                if (!(newest < changed))
                    continue;
                CVLogWithSrcLocation(__FILE__, __LINE__, "folder/file time stamp change: %s", entry.c_str());
                newest = changed;
            }
    }
    if (!(pedalListStamp < newest))
        return false;
    pedalListStamp = newest;
    return true;
}
