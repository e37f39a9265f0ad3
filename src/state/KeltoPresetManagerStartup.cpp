// KeltoPresetManager: start-up, refresh and the factory banks.
#include "state/KeltoPresetManager.h"

#include "model/CVLogWithSrcLocation.h"
#include "model/JsonInput.h"
#include "model/JuceText.h"
#include "model/ProductHelper.h"

namespace
{
// Factory folders are copied here whole and then renamed into "Presets", so a bank folder
// is either complete or absent.
constexpr const char* kInstallFolder = ".install-partial";

// Works for plain files too; start-up asks it about "bank.json" and "version.id".
bool missingFolder(const std::string& name)
{
    return !ProductHelper::fileExistsAtPath(
        ProductHelper::pathConcat(ProductHelper::pathConcat(ProductHelper::docPath(), "Presets"), name));
}
} // namespace

std::string KeltoPresetManager::presetsFolder()
{
    return ProductHelper::pathConcat(ProductHelper::docPath(), "Presets");
}

std::string KeltoPresetManager::resourceFolder()
{
    return ProductHelper::pathConcat(ProductHelper::pathConcat(ProductHelper::bundlePath(), "HTML"),
                                     "KeltoDefaultPresets");
}

void KeltoPresetManager::removeLeftovers()
{
    // Runs before and after an installation, so that a copy cut short by an earlier exit is not
    // taken up again.
    ProductHelper::removeItemAtPath(ProductHelper::pathConcat(presetsFolder(), kInstallFolder));
    ProductHelper::removeLeftoverSaves();
}

void KeltoPresetManager::installMissingFolders()
{
    ProductHelper::createDirectoryAtPath(presetsFolder());
    removeLeftovers();
    const juce::File resources(toJuceString(resourceFolder()));
    bool anyMissing = false;
    // Only the names of the top folders are compared, so a start with nothing missing copies
    // nothing.
    for (const juce::File& folder :
         resources.findChildFiles(juce::File::findDirectories, false, "*", juce::File::FollowSymlinks::no))
        anyMissing = anyMissing || missingFolder(folder.getFileName().toStdString());
    if (!anyMissing)
        return;
    // The staging folder lies inside "Presets", which lets the finished folders be put in place by
    // a rename.
    const std::string staging = ProductHelper::pathConcat(presetsFolder(), kInstallFolder);
    ProductHelper::copySubfolders(resourceFolder(), staging, false);
    for (const juce::File& folder :
         resources.findChildFiles(juce::File::findDirectories, false, "*", juce::File::FollowSymlinks::no))
    {
        const std::string name = folder.getFileName().toStdString();
        const std::string target = ProductHelper::childPath(presetsFolder(), name);
        // Folders the player already has are not touched. With "factory" present and "factory2"
        // absent, only "factory2" is moved out of the staging folder. An empty target means
        // childPath gave no path for the name.
        if (!target.empty() && missingFolder(name))
            ProductHelper::fileRename(ProductHelper::pathConcat(staging, name), target);
    }
    removeLeftovers();
}

bool KeltoPresetManager::replaceWithShippedFolder(const std::string& name)
{
    Hold hold(lock);
    const std::string stagingRoot = ProductHelper::pathConcat(presetsFolder(), kInstallFolder);
    const std::string target = ProductHelper::childPath(presetsFolder(), name);
    const juce::File shipped(toJuceString(ProductHelper::childPath(resourceFolder(), name)));
    const juce::File staging(toJuceString(ProductHelper::pathConcat(stagingRoot, name)));
    // Remains of an earlier attempt must go first, or they would mix with the new copy.
    ProductHelper::removeItemAtPath(stagingRoot);
    // The conditions run from left to right, and the copy comes last. The player's folder is still
    // untouched at this point, whichever of them fails.
    bool replaced = !target.empty() && shipped.isDirectory() &&
                    staging.getParentDirectory().createDirectory() && shipped.copyDirectoryTo(staging);
    if (replaced)
    {
        // The old folder is removed so that the staged one can take its name. The lists in memory
        // are not changed here; reloadDataFromFileSystem reads the new content.
        ProductHelper::removeItemAtPath(target);
        replaced = staging.moveFileTo(juce::File(toJuceString(target)));
    }
    ProductHelper::removeItemAtPath(stagingRoot);
    if (!replaced)
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] KeltoPresetManager: factory folder %s not reset",
                             name.c_str());
    return replaced;
}

void KeltoPresetManager::loadPresetLists()
{
    // Destroys every list, so pointers obtained earlier must not be used after this call.
    presetLists.clear();
    for (int i = 0; i < banks.size(); ++i)
    {
        const std::string folder = banks.getFolderName(i);
        // The bank is skipped but stays in `banks`, so the indexes of the other banks do not
        // shift.
        if (folder.empty())
        {
            CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] bank %d has no usable folder, skipped", i);
            continue;
        }
        // Two banks that name the same folder share one list; making it again would destroy the
        // first.
        if (presetListOfFolder(folder) == nullptr)
            makePresetList(folder)->loadFromFileSystem();
    }
}

void KeltoPresetManager::moveBankTo(const std::string& folder, int position)
{
    const int index = bankIndexOf(folder);
    // A position past the end is ignored: with two banks, a move to 2 does nothing. The qualified
    // call picks the base class's moveto instead of the one moveBankOrder uses.
    if (index >= 0 && index != position && position < banks.size())
        banks.KeltoBasicPresetList::moveto(index, position);
}

void KeltoPresetManager::installFactoryBank(const char* folder, const char* name, int position,
                                            const char* failure)
{
    Json::Value entry(Json::objectValue);
    entry["bank_name"] = name;
    entry["bank_folder"] = folder;
    const int added = banks.addExistingFolder(&entry);
    // A failure is logged with its code and start-up goes on without this bank.
    if (added < 1)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "%s %d", failure, added);
        return;
    }
    if (presetListOfFolder(folder) == nullptr)
        makePresetList(folder)->loadFromFileSystem();
    // The added bank is taken to be the last, so with five banks it is index 4 that moves to
    // `position`.
    banks.KeltoBasicPresetList::moveto(banks.size() - 1, position);
}

// The earlier layout kept the low-gain presets in "factory": the player's versions replace the
// shipped ones in "Factory Low Gain" (file, favourite), then leave "factory".
void KeltoPresetManager::migrateEarlierLayout()
{
    const std::string lowGainFolder = banks.getFolderName(std::string("Factory Low Gain"));
    KeltoPresetFileList* lowGain = presetListOfFolder(lowGainFolder);
    KeltoPresetFileList* factory = presetListOfFolder("factory");
    // Both lists are needed, and they must differ: with one list for both, a preset would be
    // copied onto itself and then deleted.
    if (lowGain == nullptr || factory == nullptr || lowGain == factory)
        return;
    const int lowGainBank = bankIndexOf(lowGainFolder);
    const int factoryBank = bankIndexOf("factory");
    // Walks the low-gain list while presets leave the other one, so `c` stays right and `f` is
    // looked up afresh each time.
    for (int c = 0; c < lowGain->size(); ++c)
    {
        const int f = factory->getPresetIdByUuid(lowGain->getPresetUuid(c));
        // Presets are matched by uuid, so a renamed one is still recognised. An empty uuid
        // identifies nothing and is skipped.
        if (f < 0 || lowGain->getPresetUuid(c).empty())
            continue;
        // Must come before deletePreset, which also removes the old preset from the favourites.
        if (factory->isFavorite(f))
            addToFavorite(lowGainBank, c);
        const std::string from = factory->presetPath(factory->getPresetName(f));
        const std::string to = lowGain->presetPath(lowGain->getPresetName(c));
        // Replaced by rename; "factory" loses the preset only once the copy is in place.
        if (!from.empty() && !to.empty() && ProductHelper::copyItemAtPath(from, to))
            deletePreset(factoryBank, f);
    }
}

bool KeltoPresetManager::loadInitDataFromFileSystem()
{
    Hold hold(lock);
    // Asked before installMissingFolders, which creates these folders. A player with "factory"
    // alone gets true for both `a` and `b`; on a first start there is no "factory" and both are
    // false.
    const bool hasFactory = !missingFolder("factory");
    const bool a = hasFactory && missingFolder("factory1");
    const bool b = hasFactory && missingFolder("factory2");
    installMissingFolders();
    // Copied only when absent, so the player's own bank list is kept, and done before the lists
    // are read below.
    for (const char* file : {"bank.json", "version.id"})
        if (missingFolder(file))
            ProductHelper::copyItemAtPath(ProductHelper::pathConcat(resourceFolder(), file),
                                          ProductHelper::pathConcat(presetsFolder(), file));
    banks.reloadFromFileSystem();
    favorites.reloadFromFileSystem();
    quickSnaps.reloadFromFileSystem();
    // Needs `banks` to be loaded already, since it makes one list for each bank folder.
    loadPresetLists();

    if (bankIndexOf("factory") < 0)
        installFactoryBank("factory", "Factory Rock", 0, "cannot add default factory folder");
    // "factory" has to be at 0 before the next step, because the rename there addresses it by that
    // index.
    moveBankTo("factory", 0);
    if (a || bankIndexOf("factory1") < 0)
    {
        renameBank(0, "Factory Rock");
        // The bank must exist before migrateEarlierLayout, which returns without doing anything if
        // either list is missing.
        if (bankIndexOf("factory1") < 0)
            installFactoryBank("factory1", "Factory Low Gain", 1, "cannot add 2nd factory folder");
        migrateEarlierLayout();
    }
    moveBankTo("factory1", 1);
    if (b || bankIndexOf("factory2") < 0)
        if (bankIndexOf("factory2") < 0)
            installFactoryBank("factory2", "Artists", 2, "cannot add 3rd factory folder");
    moveBankTo("factory2", 2);
    for (const char* folder : {"factory", "factory1", "factory2"})
        appendFactoryPresets(folder);
    // The steps above may have moved banks and changed list files. The stamp is taken last, so
    // that start-up's own changes are not mistaken for those of another instance.
    relocateCurrent();
    setPresetTimeStamp();
    return true;
}

void KeltoPresetManager::appendFactoryPresets(std::string bankFolder)
{
    Hold hold(lock);
    KeltoPresetFileList* list = presetListOfFolder(bankFolder);
    const std::string folder = ProductHelper::childPath(resourceFolder(), bankFolder);
    Json::Value shipped;
    // A bank without a list, or shipped data that cannot be read, ends the work here and leaves
    // the bank as it is.
    if (list == nullptr || folder.empty() ||
        !JsonInput::parseObject(
            ProductHelper::dataWithContentsOfFile(ProductHelper::pathConcat(folder, "preset.json")), shipped,
            "factory preset.json"))
        return;
    const Json::Value& presets = JsonInput::member(shipped, "KeltoPresets");
    // A list with at least as many entries as the shipped one is taken as it is; uuids are
    // compared only for a shorter one.
    if (!presets.isArray() || list->size() >= static_cast<int>(presets.size()))
        return;
    // The size is cast to int because the loop ends when `i` reaches -1; an unsigned counter would
    // wrap round instead. Three presets are visited as 2, 1, 0.
    for (int i = static_cast<int>(presets.size()) - 1; i >= 0; --i)
    {
        const Json::Value& preset = presets[i];
        const std::string uuid = JsonInput::text(JsonInput::member(preset, "preset_uuid"));
        // The uuid decides, not the name, so a factory preset the player renamed is not added a
        // second time.
        if (list->getPresetIdByUuid(uuid) >= 0)
            continue;
        const std::string name = JsonInput::text(JsonInput::member(preset, "preset_name"));
        CVLogWithSrcLocation(__FILE__, __LINE__, "%s add to factory preset list", name.c_str());
        // The file is looked for under the preset's name: "Lead" leads to "Lead.Preset" in the
        // shipped folder. An empty path means no copy is made.
        const std::string source = ProductHelper::childPath(folder, name + ".Preset");
        Json::Value entry(Json::objectValue);
        entry["preset_name"] = name;
        if (!source.empty())
            list->addCopyOf(&entry, source);
    }
}

bool KeltoPresetManager::reloadDataFromFileSystem()
{
    Hold hold(lock);
    // Pointers to preset lists held by a caller end here. The current folder and uuid are kept
    // outside the lists and survive.
    presetLists.clear();
    banks.reloadFromFileSystem();
    favorites.reloadFromFileSystem();
    quickSnaps.reloadFromFileSystem();
    loadPresetLists();
    // Finds the player's preset in the newly read lists, where its indexes may differ. The stamp
    // that follows marks this state as the known one.
    relocateCurrent();
    setPresetTimeStamp();
    return true;
}
