/*
 * Stores favourites as entries that repeat a bank folder and preset name, so a rename or removal
 * elsewhere has to be carried over through the update and remove methods. Lookups are linear, and
 * edits end in the base list's commit().
 */
#include "state/KeltoFavoriteList.h"

#include "model/CVLogWithSrcLocation.h"

KeltoFavoriteList::KeltoFavoriteList()
{
    setListFileName("favorite.json");
    setJsonItemName("Favorites");
}

int KeltoFavoriteList::getFavoriteId(const std::string& bankFolder, const std::string& presetName) const
{
    for (int i = 0; i < size(); ++i)
        if (stringAt(i, "bank_folder") == bankFolder && stringAt(i, "preset_name") == presetName)
            return i;
    return -1;
}

std::string KeltoFavoriteList::getBankFolderName(int i) const
{
    return stringAt(i, "bank_folder");
}

std::string KeltoFavoriteList::getPresetName(int i) const
{
    return stringAt(i, "preset_name");
}

bool KeltoFavoriteList::updatePresetName(int i, const std::string& name)
{
    if (!validIndex(i))
        return false;
    setMember(i, "preset_name", name);
    return commit();
}

// No match counts as success and writes nothing; several matches are written together once.
bool KeltoFavoriteList::updateBankName(const std::string& bankFolder, const std::string& bankName)
{
    bool changed = false;
    for (int i = 0; i < size(); ++i)
        if (stringAt(i, "bank_folder") == bankFolder)
        {
            setMember(i, "bank_name", bankName);
            changed = true;
        }
    return !changed || commit();
}

bool KeltoFavoriteList::removeBankItems(const std::string& bankFolder)
{
    // Runs from the end because remove() closes the gap, and an upward loop would skip the entry
    // sliding into it. Each removal is written separately, so earlier ones survive a later
    // failure.
    for (int i = size() - 1; i >= 0; --i)
        if (stringAt(i, "bank_folder") == bankFolder && !remove(i))
        {
            CVLogWithSrcLocation(__FILE__, __LINE__, "%s", "removeBankItems failed");
            return false;
        }
    return true;
}
