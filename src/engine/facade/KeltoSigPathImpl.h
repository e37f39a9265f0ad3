#pragma once

#include "engine/facade/IKeltoSigPath.h"
#include "engine/graph/SerialAudioProcessorGroup.h"

#include <mutex>

class CFx;
class IVexaAmpBlock;
class IVexaDistBlock;
class KeltoGlobalSettingsManager;
class KeltoSoundFlowModel;
class PathCustomModels;
class PathEditor;
class PathJson;
class PathMidi;

// The signal-path facade: owns the sound-flow model (the path, its descriptors, the global
// equaliser) and the global-settings manager, and is the one way the application reaches them.
//
// Threads: message and worker threads. Every operation holds `pathLock` (re-entrant: the
// operations call one another) for its whole duration, so walks for MIDI and automation never
// overlap edits. The audio thread never takes it; it runs the sound-flow model, which the
// engine places in its main chain. Lock order: path lock, group lock, block lock.
//
// Construction checks the user-data layout (moving an old documents folder aside), copies the
// factory module presets and builds the descriptors.
class KeltoSigPathImpl : public cv::vexa::IKeltoSigPath, public cv::audioprocessor::SerialAudioProcessorGroup
{
public:
    KeltoSigPathImpl();
    ~KeltoSigPathImpl() override;

    bool loadPreset(std::string path) override;
    Json::Value serializeKeltoSigPathToJson() const override;
    Json::Value serializeApToJson(int s, int r) const override;
    Json::Value serializeToToggleFxJson() const override;
    Json::Value serializeQueryFxMidiAssignments(int s, int r) const override;
    bool setupMidi(int s, int r, int param, int cc) override;
    bool ActivateFx(int s, int r) override;
    bool DeactivateFx(int s, int r) override;
    using cv::audioprocessor::SerialAudioProcessorGroup::IsActive;
    bool IsActive(int s, int r) override;
    bool SetSelected(int s, int r) override;
    void SetFxParameter(int s, int r, int id, float value) override;
    float GetFxRealtimeData(int s, int r, int id) override;
    Json::Value GetBinaryData(int s, int r, int dataIndex, int spare) override;
    std::string GetFxParameterText(int s, int r, int id) override;
    std::string GetAmpCabParameterText(int s, int r, int id) override;
    void SetMixerParams(int type, float value, int& automationSlot) override;
    void SetSplitterParams(int param, float value, int& automationSlot) override;
    bool ExchangeFx(int s1, int r1, int s2, int r2) override;
    void ChangeFxPath(int s, int r, int toS, int toR) override;
    using cv::audioprocessor::SerialAudioProcessorGroup::Remove;
    void Remove(int s, int r) override;
    void SelectChannel(int channel) override;
    void ToggleDualPath() override;
    void ToggleAmpOrFxAmp1(Json::Value& out) override;
    bool ToggleAmpOrFxAmp2(Json::Value& out) override;
    void ToggleFxByName(const std::string& name, Json::Value& out) override;
    void NewFx(int s, int r, std::string descriptor, std::string ampId, std::string distortionId,
               bool replace) override;
    bool SerializeToXmlPresetFile(std::string path, std::string name, std::string version) override;
    Json::Value serializeAmpCabDataToJson(int s, int r) override;
    void SetAmpCabDataParameter(int s, int r, int id, float value) override;
    std::string GetAmpCabType(int s, int r) override;
    bool switchGlobalSettings(int slot) override;
    Json::Value getCurrentGloableSettings() override;
    Json::Value getAllGloableSettings() override;
    bool setAllGloableSettings(Json::Value settings) override;
    bool setGlobalEqParam(int index, float value) override;
    bool SetGlobalEqEnable(bool on) override;
    bool setBypassStatus(int moduleIndex, bool isActive) override;
    std::string getAmpIcon(int s, int r) override;
    Json::Value getAmpPanelData(int s, int r) override;
    Json::Value getAmpMetaData(int s, int r) override;
    Json::Value DisplayInfoOfWavFile(int s, int r) override;
    std::string getDistPedalIcon(int s, int r) override;
    std::string getDistCustomBackground(int s, int r) override;
    Json::Value getDistMetaData(int s, int r) override;
    Json::Value getDistPanelData(int s, int r) override;
    SPIndex findFirstOfDistPedalOnSigPathByPedalID(std::string pedalId) override;
    bool getAmpBackgroundImgPath(std::string& path1, std::string& path2) override;
    void setAmpBackgroundImgUrl(std::string& url1, std::string& url2) override;
    std::map<std::string, std::string> getAllDistPedalBackgroundImgPathOnSigPath() override;
    void setDistBackgroundImgUrl(int s, int r, std::string& url) override;
    bool hasIRLoaderAmpOnSigPath() override;
    bool hasNewPackOnSigPath(const Json::Value& gearConfig) override;
    void ProcessMidi(int cc, int value, Notify notify) override;
    std::wstring getParameterNameIfFoundAutomation(int slot) override;
    int getAutomationIfFound(int s, int r, int param) override;
    float getFirstAutomationValue(int slot) override;
    void processAutomationIfNeed(int slot, float value, Notify notify, bool& powerChanged) override;
    bool checkAndSetAutomation(int slot, int s, int r, int param) override;
    void clearAutomation(int slot) override;
    bool isAutomationSet(int slot) override;

    void onSystemParamChanged(const SystemParam& sp) override;
    // Produces nothing: the engine runs the sound-flow model itself.
    bool Process(ProcessParam* param) noexcept override;
    std::string name() override { return "KeltoSoundFlow"; }

    // Shared by the other operations; null when the address names no block.
    CFx* getFxFromSigPath(int s, int r) const;
    IVexaAmpBlock* getAmpOnSigPath(int s, int r);
    IVexaDistBlock* getDistOnSigPath(int s, int r);

    KeltoSoundFlowModel* getSoundFlowModel() const noexcept { return soundFlowModel; }
    KeltoGlobalSettingsManager* getGlobalSettingsManager() const noexcept { return globalSettingsManager; }

private:
    using Hold = std::lock_guard<std::recursive_mutex>;

    PathEditor editor();
    PathJson json() const;
    PathCustomModels custom();
    PathMidi midi() const;

    KeltoSoundFlowModel* soundFlowModel;
    KeltoGlobalSettingsManager* globalSettingsManager;
    mutable std::recursive_mutex pathLock;
};
