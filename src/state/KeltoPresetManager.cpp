/*
 * Keeps banks, their preset lists, favourites and quick snaps in step while banks and presets are
 * added, renamed, copied, moved or deleted. A bank index is turned into a folder name through
 * `banks`, and the folder name into a list through `presetLists`, so moving a bank leaves the map
 * untouched. Favourites and quick snaps refer to a preset by folder and name, so renames and
 * deletions are passed on to them here. Deleting or reordering ends with relocateCurrent, which
 * finds the current indexes again from the stored folder and uuid.
 */
#include "state/KeltoPresetManager.h"

#include "model/CVLogWithSrcLocation.h"
#include "model/ProductHelper.h"
#include "state/ListFileStamp.h"

KeltoPresetFileList* KeltoPresetManager::presetListOfFolder(const std::string& folder)
{
    // Uses find rather than operator[], so asking for an unknown folder adds no empty slot. The
    // map owns the list; the returned pointer dies when the entry is erased or replaced or the map
    // is cleared.
    const auto found = presetLists.find(folder);
    return found != presetLists.end() ? found->second.get() : nullptr;
}

KeltoPresetFileList* KeltoPresetManager::presetList(int bank)
{
    const std::string folder = banks.getFolderName(bank);
    return folder.empty() ? nullptr : presetListOfFolder(folder);
}

KeltoPresetFileList* KeltoPresetManager::makePresetList(const std::string& folder)
{
    // Assigning to the slot destroys a list already held for this folder. The new list is not
    // loaded here; start-up calls loadFromFileSystem on the result, newBank does not.
    auto& slot = presetLists[folder];
    slot = std::make_unique<KeltoPresetFileList>(folder);
    return slot.get();
}

int KeltoPresetManager::bankIndexOf(const std::string& folder)
{
    // An empty folder matches no bank, so a bank without a usable folder cannot be found by
    // accident. The first match wins.
    for (int i = 0; i < banks.size(); ++i)
        if (!folder.empty() && banks.getFolderName(i) == folder)
            return i;
    return -1;
}

bool KeltoPresetManager::validPreset(int bank, int preset)
{
    KeltoPresetFileList* list = presetList(bank);
    return list != nullptr && list->validIndex(preset);
}

void KeltoPresetManager::relocateCurrent()
{
    // Without a folder and a uuid there is nothing to search for, and the indexes stay as they
    // are.
    if (currentBankFolder.empty() || currentPresetUuid.empty())
        return;
    const int bank = bankIndexOf(currentBankFolder);
    KeltoPresetFileList* list = presetList(bank);
    const int preset = list != nullptr ? list->getPresetIdByUuid(currentPresetUuid) : -1;
    // Both indexes change together, and only when the preset was found. If the current preset is 4
    // in bank 3 and banks 1 and 3 are exchanged, the folder is now found at 1 and the location
    // becomes bank 1, preset 4.
    if (preset >= 0)
    {
        currentBankIndex = bank;
        currentPresetIndex = preset;
    }
}

// Banks.

int KeltoPresetManager::newBank(std::string name)
{
    Hold hold(lock);
    Json::Value entry(Json::objectValue);
    entry["bank_name"] = name;
    const int added = banks.add(&entry);
    if (added != 1)
        return added;
    // The result of add is a status, not an index, so the folder is looked up by the new bank's
    // name.
    const std::string folder = banks.getFolderName(name);
    if (folder.empty())
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "%s", "[ERROR] Cannot get bank folder name");
        return -2;
    }
    makePresetList(folder);
    return 1;
}

bool KeltoPresetManager::deleteBank(int bank)
{
    Hold hold(lock);
    // Bank 0 is refused as well as invalid indexes; start-up moves "factory" to that position.
    if (bank <= 0 || !banks.validIndex(bank))
        return false;
    // Read before banks.remove, because afterwards the same index may name another bank.
    const std::string folder = banks.getFolderName(bank);
    if (!folder.empty())
    {
        favorites.removeBankItems(folder);
        quickSnaps.cleanBankItems(folder);
        presetLists.erase(folder);
    }
    const bool removed = banks.remove(bank);
    relocateCurrent();
    return removed;
}

int KeltoPresetManager::renameBank(int bank, std::string name)
{
    Hold hold(lock);
    const int renamed = banks.rename(bank, name);
    const std::string folder = banks.getFolderName(bank);
    // Favourites and quick snaps hold their own copy of the bank name. The folder is the key for
    // updating it, and a refused rename leaves the copies alone.
    if (renamed == 1 && !folder.empty())
    {
        favorites.updateBankName(folder, name);
        quickSnaps.updateBankName(folder, name);
    }
    return renamed;
}

bool KeltoPresetManager::removeBankItemsFromFavorite(int bank)
{
    Hold hold(lock);
    const std::string folder = banks.getFolderName(bank);
    if (!folder.empty())
        favorites.removeBankItems(folder);
    return true;
}

int KeltoPresetManager::getBankCount()
{
    Hold hold(lock);
    return banks.size();
}

bool KeltoPresetManager::isBankEmpty(int bank)
{
    // An unknown bank counts as empty, since its size is given as 0.
    return getBankSize(bank) == 0;
}

int KeltoPresetManager::getBankSize(int bank)
{
    Hold hold(lock);
    KeltoPresetFileList* list = presetList(bank);
    return list != nullptr ? list->size() : 0;
}

Json::Value KeltoPresetManager::getPresetsList(int bank)
{
    Hold hold(lock);
    KeltoPresetFileList* list = presetList(bank);
    if (list != nullptr)
        return list->serializedToJson();
    // An unknown bank gives an object with an empty "KeltoPresets" array, so a reader need not
    // handle a missing key.
    Json::Value empty(Json::objectValue);
    empty["KeltoPresets"] = Json::Value(Json::arrayValue);
    return empty;
}

bool KeltoPresetManager::exchangeBankOrder(int a, int b)
{
    Hold hold(lock);
    const bool done = banks.exchange(a, b);
    relocateCurrent();
    return done;
}

bool KeltoPresetManager::moveBankOrder(int from, int to)
{
    Hold hold(lock);
    const bool done = banks.moveto(from, to, true);
    relocateCurrent();
    return done;
}

// Presets.

std::string KeltoPresetManager::getPresetFullPath(int bank, int preset)
{
    Hold hold(lock);
    KeltoPresetFileList* list = presetList(bank);
    if (list == nullptr)
        return "";
    const std::string name = list->getPresetName(preset);
    return name.empty() ? "" : list->presetPath(name);
}

std::string KeltoPresetManager::savePreset()
{
    Hold hold(lock);
    relocateCurrent();
    // The old file stays until the writer's new content replaces it by rename.
    return getPresetFullPath(currentBankIndex, currentPresetIndex);
}

int KeltoPresetManager::addAs(int bank, const std::string& name, std::string& path)
{
    KeltoPresetFileList* list = presetList(bank);
    if (list == nullptr)
        return -2;
    // The result -1 means the name was refused or is taken in this bank; -2 means no such bank or
    // a failed add. `path` is written only when the result is 1.
    if (!ProductHelper::isSafeName(name) || list->getPresetIdByName(name) >= 0)
        return -1;
    Json::Value entry(Json::objectValue);
    entry["preset_name"] = name;
    if (list->add(&entry) < 1)
        return -2;
    path = list->presetPath(name);
    return 1;
}

int KeltoPresetManager::saveAsPreset(int bank, std::string name, std::string& path)
{
    Hold hold(lock);
    const int added = addAs(bank, name, path);
    // The new entry is taken to be the last one: a bank that grows from 12 to 13 presets makes 12
    // current. saveToPreset shares addAs but leaves the current location alone.
    if (added == 1)
        setCurrentPresetLocation(bank, presetList(bank)->size() - 1);
    return added;
}

int KeltoPresetManager::saveToPreset(int bank, std::string name, std::string& path)
{
    Hold hold(lock);
    return addAs(bank, name, path);
}

int KeltoPresetManager::renamePreset(int bank, int preset, std::string name)
{
    Hold hold(lock);
    KeltoPresetFileList* list = presetList(bank);
    if (list == nullptr || !list->validIndex(preset))
        return -2;
    // Folder and old name are copied before the rename, because favourites and quick snaps must
    // still be searched by the old name.
    const std::string folder = list->getBankFolder();
    const std::string oldName = list->getPresetName(preset);
    const int renamed = list->rename(preset, name);
    if (renamed != 1)
        return renamed;
    const int favourite = favorites.getFavoriteId(folder, oldName);
    if (favourite >= 0)
        favorites.updatePresetName(favourite, name);
    quickSnaps.updatePresetName(oldName, name, folder);
    return 1;
}

int KeltoPresetManager::renamePreset(int favourite, std::string name)
{
    Hold hold(lock);
    const std::string folder = favorites.getBankFolderName(favourite);
    KeltoPresetFileList* list = folder.empty() ? nullptr : presetListOfFolder(folder);
    const std::string presetName = favorites.getPresetName(favourite);
    if (list == nullptr || presetName.empty() || list->getPresetIdByName(presetName) < 0)
        return -2;
    // Goes through the index version, so the favourite and the quick snaps are updated in one
    // place. The lock is taken a second time here, which needs it to be recursive.
    return renamePreset(bankIndexOf(folder), list->getPresetIdByName(presetName), name);
}

bool KeltoPresetManager::deletePreset(int bank, int preset)
{
    Hold hold(lock);
    KeltoPresetFileList* list = presetList(bank);
    if (list == nullptr || !list->validIndex(preset))
        return false;
    // The links are cleared while the list still has the entry, because removeFromFavorite needs a
    // valid index and its name. Its false for a preset that is no favourite does not stop the
    // deletion.
    const std::string name = list->getPresetName(preset);
    removeFromFavorite(bank, preset);
    quickSnaps.cleanItemByBankFolderAndPresetName(name, list->getBankFolder());
    const bool removed = list->remove(preset);
    relocateCurrent();
    return removed;
}

int KeltoPresetManager::copyPreset(int bank, int preset, int toBank)
{
    Hold hold(lock);
    const std::string source = getPresetFullPath(bank, preset);
    // An unknown bank or preset also ends as -5, since its path comes back empty.
    if (source.empty() || !ProductHelper::fileExistsAtPath(source))
        return -5;
    KeltoPresetFileList* from = presetList(bank);
    if (from == nullptr)
        return -2;
    const std::string name = from->getPresetName(preset);
    if (name.empty())
        return -3;
    KeltoPresetFileList* to = presetList(toBank);
    if (to == nullptr)
        return -4;
    // Names are unique within a bank, so copying a preset into its own bank gives -1.
    if (to->getPresetIdByName(name) >= 0)
        return -1;
    Json::Value entry(Json::objectValue);
    entry["preset_name"] = name;
    const int added = to->addCopyOf(&entry, source);
    // Only 1 and -6 pass through unchanged; another result, such as 0 or -2, becomes -4.
    return added == 1 ? 1 : (added == -6 ? -6 : -4);
}

bool KeltoPresetManager::exchangePresetOrder(int bank, int a, int b)
{
    Hold hold(lock);
    KeltoPresetFileList* list = presetList(bank);
    const bool done = list != nullptr && list->exchange(a, b);
    relocateCurrent();
    return done;
}

bool KeltoPresetManager::movePresetOrder(int bank, int from, int to)
{
    Hold hold(lock);
    KeltoPresetFileList* list = presetList(bank);
    const bool done = list != nullptr && list->moveto(from, to);
    relocateCurrent();
    return done;
}
