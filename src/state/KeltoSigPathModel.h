#pragma once

#include "engine/facade/IKeltoSigPath.h"
#include "model/CVModel.h"
#include "state/KeltoPresetManager.h"

#include <json/json.h>

#include <string>

// The one door from the page, the processor and the MIDI behaviours to the signal path and the
// preset store. Block operations go to the engine's facade (attached by the processor, never
// owned); preset operations join the store to the sound, moving the current location only
// when a load succeeded.
//
// Threads: message thread and MIDI worker thread; never the audio thread. Every operation that
// reads or moves the current location holds the store's lock from lookup to location change;
// the facade's own locks are taken inside it.
class KeltoSigPathModel : public CVModel
{
public:
    using Notify = cv::vexa::IKeltoSigPath::Notify;

    KeltoSigPathModel();
    ~KeltoSigPathModel() override;

    CVPropertyMap defaults() override;
    std::string description() override;
    void deserializeJson(const Json::Value& json) override;
    Json::Value serializeToJson() const override;

    static Json::Value getGearConfig(const std::string& path);
    std::string getCurrentPresetVersion() const;
    void loadDefaultPreset();
    bool initPresetManager();

    // Forwarding to the facade.
    Json::Value serializeKeltoSigPathToJson() const;
    Json::Value serializeApToJson(int s, int r) const;
    Json::Value serializeToToggleFxJson() const;
    Json::Value serializeQueryFxMidiAssignments(int s, int r) const;
    bool setupMidi(int s, int r, int param, int cc);
    bool ActivateFx(int s, int r);
    bool DeactivateFx(int s, int r);
    bool IsActive(int s, int r);
    bool SetSelected(int s, int r);
    void SetFxParameter(int s, int r, int id, float value);
    std::string GetFxParameterText(int s, int r, int id);
    float GetFxRealtimeData(int s, int r, int id);
    Json::Value GetBinaryData(int s, int r, int dataIndex, int spare);
    void SetMixerParams(int type, float value);
    void SetSplitterParams(int param, float value);
    bool ExchangeFx(int s1, int r1, int s2, int r2);
    void ChangeFxPath(int s, int r, int toS, int toR);
    void NewFx(int s, int r, std::string descriptor, std::string ampId, std::string distortionId,
               bool replace);
    void Remove(int s, int r);
    void SelectChannel(int channel);
    void ToggleDualPath();
    void ToggleAmpOrFxAmp1(Json::Value& out);
    bool ToggleAmpOrFxAmp2(Json::Value& out);
    void ToggleFxByName(const std::string& name, Json::Value& out);
    void ProcessMidi(int cc, float value, Notify notify);
    void processAutomationIfNeed(int slot, float value, Notify notify);
    std::wstring getParameterNameIfFoundAutomation(int slot);
    void clearAutomation(int slot);
    bool isAutomationSet(int slot);
    float getFirstAutomationValue(int slot);
    int getAutomationIfFound(int s, int r, int param);
    bool checkAndSetAutomation(int s, int r, int param, int slot);
    Json::Value serializeAmpCabDataToJson(int s, int r);
    void SetAmpCabDataParameter(int s, int r, int id, float value);
    std::string GetAmpCabType(int s, int r);
    std::string getAmpIcon(int s, int r);
    std::string getDistPedalIcon(int s, int r);
    std::string getDistCustomBackground(int s, int r);
    std::string GetAmpCabParameterText(int s, int r, int id);
    Json::Value DisplayInfoOfWavFile(int s, int r);
    Json::Value getAmpPanelData(int s, int r);
    Json::Value getAmpMetaData(int s, int r);
    Json::Value getDistPanelData(int s, int r);
    Json::Value getDistMetaData(int s, int r);
    SPIndex findFirstOfDistPedalOnSigPathByPedalID(std::string pedalId);

    // Loading, stepping, saving (codes: 1 done, -102 nothing loaded, -2 no current preset,
    // -3 the file could not be written).
    int loadPreset(int bank, int preset);
    int loadPreset(int favourite);
    int loadPreset(const std::string& path);
    int loadPresetByQuicksnapId(int slot);
    int loadNextPreset();
    int loadPrevPreset();
    int loadNextBankPreset();
    int loadPrevBankPreset();
    int savePreset();
    int saveAsPreset(int bank, std::string name);
    bool deletePreset(int bank, int preset);
    bool deleteBank(int bank);
    bool resetFactoryBank();

    // A preset heard without losing the path: the path is kept in a backup file in the private
    // temporary folder until stopPreview loads it back. The current location never moves.
    void startPreview(const std::string& path);
    void stopPreview();

    // Passed to the store unchanged.
    Json::Value getFavoritesList();
    Json::Value getBanksList();
    Json::Value getPresetsList(int bank);
    int getBankIdFromFavorite(int favourite);
    int getPresetIdFromFavorite(int favourite);
    bool addToFavorite(int bank, int preset);
    bool removeFromFavorite(int favourite);
    bool removeFromFavorite(int bank, int preset);
    bool exchangeFavoriteOrder(int a, int b);
    bool moveFavoriteOrder(int from, int to);
    int newBank(std::string name);
    int renameBank(int bank, std::string name);
    bool exchangeBankOrder(int a, int b);
    bool moveBankOrder(int from, int to);
    bool reloadDataFromFileSystem();
    std::string getPresetFullPath(int bank, int preset);
    int renamePreset(int bank, int preset, std::string name);
    int renamePreset(int favourite, std::string name);
    bool exchangePresetOrder(int bank, int a, int b);
    bool movePresetOrder(int bank, int from, int to);
    int copyPreset(int bank, int preset, int toBank);
    std::string getCurrentPresetName();
    std::string getCurrentBankName();
    void setPresetTimeStamp();
    bool validatePresetTimeStamp();
    bool setQuickSnap(int bank, int preset, int slot);
    bool cleanQuickSnap(int slot);
    bool isQuickSnapValid(int slot);
    std::string getQuickSnapPresetName(int slot);
    std::string getQuickSnapBankName(int slot);

    cv::vexa::IKeltoSigPath* m_keltoSigPath = nullptr;
    KeltoPresetManager m_presetManager;
    Json::Value m_gearConfig;
    std::string m_previewBackupPath;

private:
    using Hold = std::lock_guard<std::recursive_mutex>;

    static std::string freshTempPath();
    void reportAutomationSlot(int slot);
    bool loadAt(int bank, int preset);
    int loadFirstNonEmptyBank(int step);
    int writeCurrentTo(const std::string& path, const char* operation);
    bool loadCurrentIfAny();
    bool restoreSavedPath(const Json::Value& json);
};
