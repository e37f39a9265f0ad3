#pragma once

#include "state/KeltoBasicPresetList.h"

// "quicksnap.json": the eight quick-snap slots, each empty or naming a preset by bank folder
// and preset name. A file with fewer slots is padded with empty ones when it loads.
class KeltoQuickSnapList : public KeltoBasicPresetList
{
public:
    static constexpr int kSlots = 8;

    KeltoQuickSnapList();

    bool loadFromFileSystem() override;
    bool initEmptyList();
    std::string getBankFolderName(int slot) const;
    std::string getPresetName(int slot) const;
    bool updateItem(int slot, const std::string& presetName, const std::string& bankName,
                    const std::string& bankFolder);
    bool cleanItem(int slot);
    bool cleanBankItems(const std::string& bankFolder);
    bool cleanItemByBankFolderAndPresetName(const std::string& presetName, const std::string& bankFolder);
    bool updateBankName(const std::string& bankFolder, const std::string& bankName);
    bool updatePresetName(const std::string& oldName, const std::string& newName,
                          const std::string& bankFolder);

    static bool validSlot(int slot) { return slot >= 0 && slot < kSlots; }

private:
    static Json::Value emptySlot();
    void empty(int slot);
    // The highest slot holding the preset; -1 when none does.
    int highestSlotOf(const std::string& presetName, const std::string& bankFolder) const;
};
