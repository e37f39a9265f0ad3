#pragma once

#include "state/KeltoBankList.h"
#include "state/KeltoFavoriteList.h"
#include "state/KeltoPresetFileList.h"
#include "state/KeltoQuickSnapList.h"

#include <json/json.h>
#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

// The catalogue of the player's presets under "Presets" in the documents folder: banks,
// favourites, eight quick snaps, the three factory banks (installed from the resources and
// kept complete), the current preset and the time stamp by which another instance's changes
// are noticed.
//
// Threads: message thread (page commands, focus, start-up) and worker thread (MIDI preset
// switches). Every public operation holds `lock` for its whole duration; it is recursive, so
// operations that call one another, and callers' multi-step operations, run inside it.
//
// The current preset is kept by bank folder and "preset_uuid"; its indexes are found again
// after every change of the catalogue, so they keep naming the preset the player chose.
class KeltoPresetManager
{
public:
    KeltoPresetManager() = default;
    KeltoPresetManager(const KeltoPresetManager&) = delete;
    KeltoPresetManager& operator=(const KeltoPresetManager&) = delete;

    // Start-up and refresh.
    bool loadInitDataFromFileSystem();
    void appendFactoryPresets(std::string bankFolder);
    bool reloadDataFromFileSystem();

    // Banks.
    int newBank(std::string name);
    bool deleteBank(int bank);
    int renameBank(int bank, std::string name);
    bool removeBankItemsFromFavorite(int bank);
    bool isBankEmpty(int bank);
    int getBankSize(int bank);
    Json::Value getPresetsList(int bank);
    int getBankCount();
    bool exchangeBankOrder(int a, int b);
    bool moveBankOrder(int from, int to);

    // Presets.
    std::string getPresetFullPath(int bank, int preset);
    std::string savePreset();
    int saveAsPreset(int bank, std::string name, std::string& path);
    int saveToPreset(int bank, std::string name, std::string& path);
    int renamePreset(int bank, int preset, std::string name);
    int renamePreset(int favourite, std::string name);
    bool deletePreset(int bank, int preset);
    int copyPreset(int bank, int preset, int toBank);
    bool exchangePresetOrder(int bank, int a, int b);
    bool movePresetOrder(int bank, int from, int to);

    // Favourites.
    bool addToFavorite(int bank, int preset);
    bool removeFromFavorite(int favourite);
    bool removeFromFavorite(int bank, int preset);
    std::string getPresetFullPath(int favourite);
    int getBankIdFromFavorite(int favourite);
    int getPresetIdFromFavorite(int favourite);
    bool exchangeFavoriteOrder(int a, int b);
    bool moveFavoriteOrder(int from, int to);

    // Quick snaps.
    bool setQuickSnap(int bank, int preset, int slot);
    bool cleanQuickSnap(int slot);
    bool isQuickSnapValid(int slot);
    std::string getQuickSnapPresetName(int slot);
    std::string getQuickSnapBankName(int slot);
    std::string getQuickSnapPresetFullPath(int slot);

    // Current location.
    void setCurrentPresetLocation(int bank, int preset);
    void setCurrentPresetLocation(int favourite);
    int setCurrentPresetLocation(std::string presetUuid);
    void setCurrentPresetLocationByQuickSnapId(int slot);
    std::string getCurrentPresetName();
    std::string getCurrentBankName();
    std::string getCurrentPresetUuidInternal();
    int getCurrentBankIndex();
    int getCurrentPresetIndex();

    // Time stamp.
    juce::Time getCurrentPresetTimeStamp();
    void setPresetTimeStamp();
    bool validatePresetTimeStamp();

    // The lists as JSON for the page.
    Json::Value getBanksJson();
    Json::Value getFavoritesJson();
    Json::Value getQuickSnapsJson();

    // The player's factory folder `name` replaced by the shipped one: copied in full beside it
    // first, so a failed copy (shipped folder missing, disk full) leaves the player's folder as
    // it was and returns false (logged).
    bool replaceWithShippedFolder(const std::string& name);

    // The store's lock, for callers that run several operations as one.
    std::recursive_mutex lock;

private:
    using Hold = std::lock_guard<std::recursive_mutex>;

    static std::string presetsFolder();
    static std::string resourceFolder();
    KeltoPresetFileList* presetList(int bank);
    KeltoPresetFileList* presetListOfFolder(const std::string& folder);
    KeltoPresetFileList* makePresetList(const std::string& folder);
    int bankIndexOf(const std::string& folder);
    bool validPreset(int bank, int preset);
    int addAs(int bank, const std::string& name, std::string& path);
    void relocateCurrent();
    std::string catalogueSignature();
    void loadPresetLists();

    // Start-up steps.
    void installMissingFolders();
    void installFactoryBank(const char* folder, const char* name, int position, const char* failure);
    void migrateEarlierLayout();
    void moveBankTo(const std::string& folder, int position);
    static void removeLeftovers();

    KeltoFavoriteList favorites;
    KeltoBankList banks;
    std::map<std::string, std::unique_ptr<KeltoPresetFileList>> presetLists;
    KeltoQuickSnapList quickSnaps;
    int currentBankIndex = -1;
    int currentPresetIndex = -1;
    std::string currentPresetUuid;
    std::string currentBankFolder;
    juce::Time presetTimeStamp;
    std::string presetSignature;
};
