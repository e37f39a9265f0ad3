#pragma once

#include "state/KeltoBasicPresetList.h"

// "bank.json": the banks, each with a display name and a folder under "Presets". The first
// bank is kept in place. A "bank_folder" read from the file is outside input: one that is not
// a safe name is kept in the list but names no folder (getFolderName gives "").
class KeltoBankList : public KeltoBasicPresetList
{
public:
    KeltoBankList();

    int add(Json::Value* item) override;
    int addExistingFolder(Json::Value* item);
    bool exchange(int a, int b) override;
    using KeltoBasicPresetList::moveto;
    virtual bool moveto(int from, int to, bool keepFirst);
    bool remove(int index) override;
    virtual int rename(int index, std::string name);

    std::string getFolderName(const std::string& bankName) const;
    std::string getFolderName(int index) const;
    int getBankId(const std::string& bankFolder) const;
    std::string getBankName(int index) const;
    bool nameTaken(const std::string& bankName) const;
    std::string presetsFolder() const;
};
