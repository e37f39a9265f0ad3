/*
 * Keeps the quick-snap slots on top of the base preset list, one JSON object per slot. Loading
 * builds empty slots when there is no file and pads a short list, so slot numbers 0 to 7 have an
 * object behind them. Edits find their slots by number, by bank folder, or by folder plus preset
 * name, change them through setMember and then call commit() once for the whole edit. The private
 * empty() neither checks its index nor commits; its callers do both.
 */
#include "state/KeltoQuickSnapList.h"

#include "model/CVLogWithSrcLocation.h"
#include "model/ProductHelper.h"

KeltoQuickSnapList::KeltoQuickSnapList()
{
    setListFileName("quicksnap.json");
    setJsonItemName("Quicksnap");
}

Json::Value KeltoQuickSnapList::emptySlot()
{
    // Holds the same four members and values that empty() writes, so a cleared slot looks like a
    // fresh one. Change the two together.
    Json::Value slot(Json::objectValue);
    slot["bank_name"] = "";
    slot["bank_folder"] = "";
    slot["preset_name"] = "";
    slot["is_valid"] = false;
    return slot;
}

bool KeltoQuickSnapList::loadFromFileSystem()
{
    if (!ProductHelper::fileExistsAtPath(listFilePath()))
        return initEmptyList();
    const bool loaded = KeltoBasicPresetList::loadFromFileSystem();
    // A longer list is kept whole, not cut to eight; the loops over size() still reach its extra
    // entries, while validSlot refuses their numbers.
    if (size() >= kSlots)
        return loaded;
    CVLogWithSrcLocation(__FILE__, __LINE__, "%s held %d slots, padded to 8", getListFileName().c_str(),
                         size());
    // A list of 5 gets three adds, for indices 5, 6 and 7. On this path the result tells whether
    // the padding worked, not what the base load returned.
    Json::Value slot = emptySlot();
    while (size() < kSlots)
        if (add(&slot) < 1)
            return false;
    return true;
}

bool KeltoQuickSnapList::initEmptyList()
{
    Json::Value slot = emptySlot();
    for (int i = 0; i < kSlots; ++i)
        if (add(&slot) < 1)
        {
            CVLogWithSrcLocation(__FILE__, __LINE__, "%s", "[ERROR] Cannot init q snap list");
            return false;
        }
    return true;
}

std::string KeltoQuickSnapList::getBankFolderName(int slot) const
{
    return stringAt(slot, "bank_folder");
}

std::string KeltoQuickSnapList::getPresetName(int slot) const
{
    return stringAt(slot, "preset_name");
}

bool KeltoQuickSnapList::updateItem(int slot, const std::string& presetName, const std::string& bankName,
                                    const std::string& bankFolder)
{
    // validSlot limits the number to 0..7; validIndex is the base list's own check, needed in case
    // the list is shorter than that.
    if (!validSlot(slot) || !validIndex(slot))
        return false;
    setMember(slot, "bank_name", bankName);
    setMember(slot, "bank_folder", bankFolder);
    setMember(slot, "preset_name", presetName);
    setMember(slot, "is_valid", true);
    return commit();
}

void KeltoQuickSnapList::empty(int slot)
{
    setMember(slot, "bank_name", "");
    setMember(slot, "bank_folder", "");
    setMember(slot, "preset_name", "");
    setMember(slot, "is_valid", false);
}

bool KeltoQuickSnapList::cleanItem(int slot)
{
    if (!validSlot(slot) || !validIndex(slot))
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "%s", "Wrong quicksnap id for remove");
        return false;
    }
    empty(slot);
    return commit();
}

bool KeltoQuickSnapList::cleanBankItems(const std::string& bankFolder)
{
    // With matches in slots 2 and 5 both are cleared before the single commit(); with no match
    // nothing is committed and the result is still true.
    bool changed = false;
    for (int i = 0; i < size(); ++i)
        if (getBankFolderName(i) == bankFolder)
        {
            empty(i);
            changed = true;
        }
    return !changed || commit();
}

int KeltoQuickSnapList::highestSlotOf(const std::string& presetName, const std::string& bankFolder) const
{
    // Scans downwards, so a preset held in slots 1 and 6 gives 6. Cleaning or renaming by preset
    // name then touches that one slot and leaves slot 1 as it was.
    for (int i = size() - 1; i >= 0; --i)
        if (getBankFolderName(i) == bankFolder && getPresetName(i) == presetName)
            return i;
    return -1;
}

bool KeltoQuickSnapList::cleanItemByBankFolderAndPresetName(const std::string& presetName,
                                                            const std::string& bankFolder)
{
    const int slot = highestSlotOf(presetName, bankFolder);
    if (slot < 0)
        return false;
    empty(slot);
    return commit();
}

bool KeltoQuickSnapList::updateBankName(const std::string& bankFolder, const std::string& bankName)
{
    bool changed = false;
    for (int i = 0; i < size(); ++i)
        if (getBankFolderName(i) == bankFolder)
        {
            // The folder is the key and stays unchanged, so later lookups by folder still find the
            // slot under its new bank name.
            setMember(i, "bank_name", bankName);
            changed = true;
        }
    return !changed || commit();
}

bool KeltoQuickSnapList::updatePresetName(const std::string& oldName, const std::string& newName,
                                          const std::string& bankFolder)
{
    const int slot = highestSlotOf(oldName, bankFolder);
    if (slot < 0)
        return false;
    setMember(slot, "preset_name", newName);
    return commit();
}
