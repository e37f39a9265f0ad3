/*
 * Specialises the JSON list for banks, tying each entry to a folder under Presets. Entries refer
 * to the folder by a generated name that is independent of the display name. Index 0 is guarded in
 * exchange(), remove() and, on request, moveto(). Folder names read from the list pass
 * isSafeName() before getFolderName() hands them on.
 */
#include "state/KeltoBankList.h"

#include "model/CVLogWithSrcLocation.h"
#include "model/JsonInput.h"
#include "model/ProductHelper.h"

KeltoBankList::KeltoBankList()
{
    setListFileName("bank.json");
    setJsonItemName("KeltoBanks");
}

std::string KeltoBankList::presetsFolder() const
{
    return ProductHelper::pathConcat(ProductHelper::docPath(), "Presets");
}

bool KeltoBankList::nameTaken(const std::string& bankName) const
{
    for (int i = 0; i < size(); ++i)
        if (getBankName(i) == bankName)
            return true;
    return false;
}

// Returns 1, -1 for a null item or a taken name, or -2 when the entry was not stored. The caller's
// item is given its bank_folder here.
int KeltoBankList::add(Json::Value* item)
{
    if (item == nullptr || nameTaken(JsonInput::text(JsonInput::member(*item, "bank_name"))))
        return -1;
    const std::string folder = ProductHelper::getUUID();
    (*item)["bank_folder"] = folder;
    CVLogWithSrcLocation(__FILE__, __LINE__, "Add new preset folder %s", folder.c_str());
    const std::string path = ProductHelper::pathConcat(presetsFolder(), folder);
    ProductHelper::createDirectoryAtPath(path);
    if (KeltoBasicPresetList::add(item) >= 1)
        return 1;
    ProductHelper::removeItemAtPath(path);
    return -2;
}

// Expects bank_folder to be in the item already: no folder is created, and none is removed on
// failure.
int KeltoBankList::addExistingFolder(Json::Value* item)
{
    if (item == nullptr || nameTaken(JsonInput::text(JsonInput::member(*item, "bank_name"))))
        return -1;
    return KeltoBasicPresetList::add(item) >= 1 ? 1 : -2;
}

bool KeltoBankList::exchange(int a, int b)
{
    if (a == 0 || b == 0)
        return false;
    return KeltoBasicPresetList::exchange(a, b);
}

bool KeltoBankList::moveto(int from, int to, bool keepFirst)
{
    if (keepFirst && (from == 0 || to == 0))
        return false;
    return KeltoBasicPresetList::moveto(from, to);
}

bool KeltoBankList::remove(int index)
{
    if (index == 0 || !validIndex(index))
        return false;
    // Only a folder directly inside "Presets", never what an unsafe name would reach.
    const std::string folder = getFolderName(index);
    if (!folder.empty())
        ProductHelper::removeItemAtPath(ProductHelper::childPath(presetsFolder(), folder));
    return KeltoBasicPresetList::remove(index);
}

// Only the display name changes, so references by folder stay valid. A bank's own current name
// also gives -1, since nameTaken() counts the bank itself; -3 means the list was not written.
int KeltoBankList::rename(int index, std::string name)
{
    if (!validIndex(index) || nameTaken(name))
        return -1;
    setMember(index, "bank_name", name);
    return commit() ? 1 : -3;
}

std::string KeltoBankList::getFolderName(const std::string& bankName) const
{
    std::string folder;
    // There is no early exit, so if a file holds two banks of one name, the last decides.
    for (int i = 0; i < size(); ++i)
        if (getBankName(i) == bankName)
            folder = getFolderName(i);
    return folder;
}

std::string KeltoBankList::getFolderName(int index) const
{
    const std::string folder = stringAt(index, "bank_folder");
    return ProductHelper::isSafeName(folder) ? folder : std::string();
}

// Gives the stored display_order, or the index when that is not readable. If the second bank was
// loaded with order 5, the answer is 5 until a commit() renumbers it to 1.
int KeltoBankList::getBankId(const std::string& bankFolder) const
{
    if (!ProductHelper::isSafeName(bankFolder))
        return -1;
    for (int i = 0; i < size(); ++i)
        if (stringAt(i, "bank_folder") == bankFolder)
        {
            int order = -1;
            return JsonInput::toInt(JsonInput::member(at(i), "display_order"), order) ? order : i;
        }
    return -1;
}

std::string KeltoBankList::getBankName(int index) const
{
    return stringAt(index, "bank_name");
}
