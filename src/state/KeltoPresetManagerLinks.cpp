// KeltoPresetManager: favourites, quick snaps, the current location and the time stamp.
#include "state/KeltoPresetManager.h"

#include "model/CVLogWithSrcLocation.h"
#include "state/ListFileStamp.h"

bool KeltoPresetManager::addToFavorite(int bank, int preset)
{
    Hold hold(lock);
    if (!validPreset(bank, preset))
        return false;
    KeltoPresetFileList* list = presetList(bank);
    // A preset already marked counts as success, and no second entry is made for it.
    if (list->isFavorite(preset))
        return true;
    // The entry names the preset by folder and name, not by index, so it stays valid when banks or
    // presets are moved. The bank name is a copy that renameBank keeps up to date.
    Json::Value entry(Json::objectValue);
    entry["bank_name"] = banks.getBankName(bank);
    entry["bank_folder"] = list->getBankFolder();
    entry["preset_name"] = list->getPresetName(preset);
    if (favorites.add(&entry) <= 0)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "%s", "[ERROR] Cannot add to favorite list");
        return false;
    }
    if (!list->setAsFavorite(preset))
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "%s", "[ERROR] Cannot update favorite status for preset");
        // Takes back the entry just added, which is the last one, so that the favourites and the
        // preset's own flag do not disagree.
        favorites.remove(favorites.size() - 1);
        return false;
    }
    return true;
}

bool KeltoPresetManager::removeFromFavorite(int favourite)
{
    Hold hold(lock);
    if (!favorites.validIndex(favourite))
        return false;
    KeltoPresetFileList* list = presetListOfFolder(favorites.getBankFolderName(favourite));
    // The favourite is resolved to a preset through its folder and name; -1 stands for a missing
    // list as well as a missing name.
    const int preset = list != nullptr ? list->getPresetIdByName(favorites.getPresetName(favourite)) : -1;
    if (preset < 0)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "%s", "[ERROR] Item not exist in preset list");
        return false;
    }
    // The flag is reset first and the entry removed after it, so a refused reset leaves the
    // favourite in the list.
    if (!list->resetFavorite(preset))
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "%s", "[ERROR] Cannot reset favorite status for preset");
        return false;
    }
    return favorites.remove(favourite);
}

bool KeltoPresetManager::removeFromFavorite(int bank, int preset)
{
    Hold hold(lock);
    // A true result also proves that presetList(bank) is not null, so the list is used below
    // without another check.
    if (!validPreset(bank, preset))
        return false;
    KeltoPresetFileList* list = presetList(bank);
    // Looked up first, so that a refusal leaves "is_favorite" as it was.
    const int favourite = favorites.getFavoriteId(list->getBankFolder(), list->getPresetName(preset));
    if (favourite < 0)
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "%s", "Item not exist in favorite list");
        return false;
    }
    if (!list->resetFavorite(preset))
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "%s", "[ERROR] Cannot reset favorite status for preset");
        return false;
    }
    return favorites.remove(favourite);
}

std::string KeltoPresetManager::getPresetFullPath(int favourite)
{
    Hold hold(lock);
    KeltoPresetFileList* list = presetListOfFolder(favorites.getBankFolderName(favourite));
    // The path is built from the stored name alone; whether the list still has that preset is not
    // checked here. A folder without a list gives an empty string.
    return list != nullptr ? list->presetPath(favorites.getPresetName(favourite)) : "";
}

int KeltoPresetManager::getBankIdFromFavorite(int favourite)
{
    Hold hold(lock);
    // The result is -1 when no bank has the favourite's folder.
    return bankIndexOf(favorites.getBankFolderName(favourite));
}

int KeltoPresetManager::getPresetIdFromFavorite(int favourite)
{
    Hold hold(lock);
    KeltoPresetFileList* list = presetListOfFolder(favorites.getBankFolderName(favourite));
    return list != nullptr ? list->getPresetIdByName(favorites.getPresetName(favourite)) : -1;
}

bool KeltoPresetManager::exchangeFavoriteOrder(int a, int b)
{
    Hold hold(lock);
    return favorites.exchange(a, b);
}

bool KeltoPresetManager::moveFavoriteOrder(int from, int to)
{
    Hold hold(lock);
    return favorites.moveto(from, to);
}

// Quick snaps.

bool KeltoPresetManager::setQuickSnap(int bank, int preset, int slot)
{
    Hold hold(lock);
    // Only a preset that exists now can be put in a slot. The slot number is left to updateItem.
    if (!validPreset(bank, preset))
        return false;
    KeltoPresetFileList* list = presetList(bank);
    return quickSnaps.updateItem(slot, list->getPresetName(preset), banks.getBankName(bank),
                                 list->getBankFolder());
}

bool KeltoPresetManager::cleanQuickSnap(int slot)
{
    Hold hold(lock);
    return quickSnaps.cleanItem(slot);
}

bool KeltoPresetManager::isQuickSnapValid(int slot)
{
    Hold hold(lock);
    // The slot is checked first, and the short circuit keeps an invalid number from reaching
    // boolAt.
    return KeltoQuickSnapList::validSlot(slot) && quickSnaps.boolAt(slot, "is_valid");
}

std::string KeltoPresetManager::getQuickSnapPresetName(int slot)
{
    Hold hold(lock);
    return KeltoQuickSnapList::validSlot(slot) ? quickSnaps.getPresetName(slot) : "";
}

std::string KeltoPresetManager::getQuickSnapBankName(int slot)
{
    Hold hold(lock);
    return KeltoQuickSnapList::validSlot(slot) ? quickSnaps.stringAt(slot, "bank_name") : "";
}

std::string KeltoPresetManager::getQuickSnapPresetFullPath(int slot)
{
    Hold hold(lock);
    if (!KeltoQuickSnapList::validSlot(slot))
        return "";
    // The bank is found by its folder, so the slot still leads to the right file after the banks
    // were reordered.
    KeltoPresetFileList* list = presetListOfFolder(quickSnaps.getBankFolderName(slot));
    return list != nullptr ? list->presetPath(quickSnaps.getPresetName(slot)) : "";
}

// Current location.

void KeltoPresetManager::setCurrentPresetLocation(int bank, int preset)
{
    Hold hold(lock);
    // The two indexes must be set before the uuid is read, because getCurrentPresetUuidInternal
    // works from them. A negative index gives an empty uuid, and relocateCurrent then leaves the
    // location alone.
    currentBankIndex = bank;
    currentPresetIndex = preset;
    currentBankFolder = banks.getFolderName(bank);
    currentPresetUuid = getCurrentPresetUuidInternal();
}

void KeltoPresetManager::setCurrentPresetLocation(int favourite)
{
    Hold hold(lock);
    const std::string folder = favorites.getBankFolderName(favourite);
    KeltoPresetFileList* list = folder.empty() ? nullptr : presetListOfFolder(folder);
    // A favourite whose folder has no list leaves the current location unchanged. If the list
    // exists but the name is not in it, preset -1 is stored and the uuid becomes empty.
    if (list != nullptr)
        setCurrentPresetLocation(bankIndexOf(folder),
                                 list->getPresetIdByName(favorites.getPresetName(favourite)));
}

int KeltoPresetManager::setCurrentPresetLocation(std::string presetUuid)
{
    Hold hold(lock);
    // An empty uuid never enters the loop and gives -1. Banks are searched in order and the first
    // match is taken; the result 1 means found and is not an index.
    for (int bank = 0; bank < banks.size() && !presetUuid.empty(); ++bank)
        if (KeltoPresetFileList* list = presetList(bank))
        {
            const int preset = list->getPresetIdByUuid(presetUuid);
            if (preset >= 0)
            {
                setCurrentPresetLocation(bank, preset);
                return 1;
            }
        }
    return -1;
}

void KeltoPresetManager::setCurrentPresetLocationByQuickSnapId(int slot)
{
    Hold hold(lock);
    if (!KeltoQuickSnapList::validSlot(slot))
        return;
    const std::string folder = quickSnaps.getBankFolderName(slot);
    KeltoPresetFileList* list = folder.empty() ? nullptr : presetListOfFolder(folder);
    // Follows the same rule as for a favourite: no list changes nothing, while a name that is not
    // in the list stores preset -1.
    if (list != nullptr)
        setCurrentPresetLocation(bankIndexOf(folder),
                                 list->getPresetIdByName(quickSnaps.getPresetName(slot)));
}

std::string KeltoPresetManager::getCurrentPresetName()
{
    Hold hold(lock);
    // Both indexes must be set before the list is asked; otherwise there is no current preset and
    // the name is empty.
    KeltoPresetFileList* list =
        currentBankIndex < 0 || currentPresetIndex < 0 ? nullptr : presetList(currentBankIndex);
    return list != nullptr ? list->getPresetName(currentPresetIndex) : "";
}

std::string KeltoPresetManager::getCurrentBankName()
{
    Hold hold(lock);
    // The bank name is also empty when a bank is set but no preset is, so bank and preset names
    // appear together.
    return currentBankIndex < 0 || currentPresetIndex < 0 ? "" : banks.getBankName(currentBankIndex);
}

std::string KeltoPresetManager::getCurrentPresetUuidInternal()
{
    Hold hold(lock);
    KeltoPresetFileList* list =
        currentBankIndex < 0 || currentPresetIndex < 0 ? nullptr : presetList(currentBankIndex);
    return list != nullptr ? list->getPresetUuid(currentPresetIndex) : "";
}

int KeltoPresetManager::getCurrentBankIndex()
{
    Hold hold(lock);
    return currentBankIndex;
}

int KeltoPresetManager::getCurrentPresetIndex()
{
    Hold hold(lock);
    return currentPresetIndex;
}

// Time stamp.

std::string KeltoPresetManager::catalogueSignature()
{
    // Joins one signature per list file in a fixed order: quick snaps, favourites, banks, then the
    // preset lists in bank order. Banks without a list are left out. It takes no lock itself; both
    // callers already hold it.
    std::string signature = ListFileStamp::signature(quickSnaps.listFilePath()) + ";" +
                            ListFileStamp::signature(favorites.listFilePath()) + ";" +
                            ListFileStamp::signature(banks.listFilePath());
    for (int i = 0; i < banks.size(); ++i)
        if (KeltoPresetFileList* list = presetList(i))
            signature += ";" + ListFileStamp::signature(list->listFilePath());
    return signature;
}

juce::Time KeltoPresetManager::getCurrentPresetTimeStamp()
{
    Hold hold(lock);
    // Reduces all list files to the newest time: stamps of 10:00, 10:05 and 10:02 give 10:05. A
    // change to a file that stays older than 10:05 does not show in this value, which is why the
    // signature is compared as well.
    juce::Time newest = std::max(quickSnaps.getListFileTimeStamp(),
                                 std::max(favorites.getListFileTimeStamp(), banks.getListFileTimeStamp()));
    for (int i = 0; i < banks.size(); ++i)
        if (KeltoPresetFileList* list = presetList(i))
            newest = std::max(newest, list->getListFileTimeStamp());
    return newest;
}

void KeltoPresetManager::setPresetTimeStamp()
{
    Hold hold(lock);
    // Time and signature are recorded under one lock so that they describe the same state. Within
    // this class only start-up and reload call this; the other operations leave the record as it
    // was.
    presetTimeStamp = getCurrentPresetTimeStamp();
    presetSignature = catalogueSignature();
}

bool KeltoPresetManager::validatePresetTimeStamp()
{
    Hold hold(lock);
    // Both must match. False means that the list files are no longer as they were at the last
    // setPresetTimeStamp, and reloadDataFromFileSystem brings the lists and the record up to date.
    return presetTimeStamp == getCurrentPresetTimeStamp() && presetSignature == catalogueSignature();
}

Json::Value KeltoPresetManager::getBanksJson()
{
    Hold hold(lock);
    return banks.serializedToJson();
}

Json::Value KeltoPresetManager::getFavoritesJson()
{
    Hold hold(lock);
    return favorites.serializedToJson();
}

Json::Value KeltoPresetManager::getQuickSnapsJson()
{
    Hold hold(lock);
    return quickSnaps.serializedToJson();
}
