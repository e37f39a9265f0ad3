#pragma once

#include "state/KeltoBasicPresetList.h"

// A bank's "preset.json": its presets, each with a ".Preset" file named after it in the
// bank's folder. Names given by callers become file names and must be safe names.
class KeltoPresetFileList : public KeltoBasicPresetList
{
public:
    explicit KeltoPresetFileList(std::string bankFolder);

    int add(Json::Value* item) override;
    // add() of an entry whose file is a copy of sourcePath, copied first: 1, -1 the name is
    // unsafe or its file exists, -2 the entry was not stored (the copy is removed again),
    // -6 the copy failed.
    int addCopyOf(Json::Value* item, const std::string& sourcePath);
    bool remove(int index) override;
    virtual int rename(int index, std::string name);

    bool setAsFavorite(int i);
    bool resetFavorite(int i);
    bool isFavorite(int i) const;
    std::string getPresetName(int i) const;
    std::string getPresetUuid(int i) const;
    int getPresetIdByName(const std::string& name) const;
    int getPresetIdByUuid(const std::string& uuid) const;
    // The ".Preset" path of a preset name in this bank; "" for an unsafe name.
    std::string presetPath(const std::string& name) const;
    const std::string& getBankFolder() const { return bankFolder; }

private:
    bool setFavorite(int i, bool on);
    // A new identifier, no favourite, stored with the common add: 1 or -2.
    int store(Json::Value* item);

    std::string bankFolder;
};
