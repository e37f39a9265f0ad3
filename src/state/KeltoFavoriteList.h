#pragma once

#include "state/KeltoBasicPresetList.h"

// "favorite.json": favourites referring to their presets by bank folder and preset name.
class KeltoFavoriteList : public KeltoBasicPresetList
{
public:
    KeltoFavoriteList();

    int getFavoriteId(const std::string& bankFolder, const std::string& presetName) const;
    std::string getBankFolderName(int i) const;
    std::string getPresetName(int i) const;
    bool updatePresetName(int i, const std::string& name);
    bool updateBankName(const std::string& bankFolder, const std::string& bankName);
    bool removeBankItems(const std::string& bankFolder);
};
