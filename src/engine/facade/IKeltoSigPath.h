/*
 * Keeps callers apart from the implementation: they name blocks by address and exchange plain
 * values, strings and JSON, never block pointers. The calls cover presets, editing, custom
 * amplifier and pedal data, global settings, and MIDI with automation. The word slot has two
 * meanings here: in the global settings calls it is one of four stored settings, in the automation
 * calls it is an automation slot.
 */
#pragma once

#include "engine/path/SPIndex.h"

#include <json/json.h>

#include <functional>
#include <map>
#include <string>

namespace cv::vexa
{
// The signal-path facade: every operation the application performs on the user's dual-path
// signal path. Addresses are (section, row): section 0 the root chain, 1 and 2 path A and path
// B of the dual path. An address that names no block gives a neutral result. Message and
// worker threads; never the audio thread.
class IKeltoSigPath
{
public:
    using Notify = std::function<void(const SPIndex&, int, float)>;

    // Virtual so that deleting through this interface runs the implementation's destructor.
    virtual ~IKeltoSigPath() = default;
    // After a successful load the custom amplifiers are switched to the selected global settings
    // slot, so that slot decides which of its modules are on.
    virtual bool loadPreset(std::string path) = 0;
    virtual Json::Value serializeKeltoSigPathToJson() const = 0;
    virtual Json::Value serializeApToJson(int s, int r) const = 0;
    virtual Json::Value serializeToToggleFxJson() const = 0;
    virtual Json::Value serializeQueryFxMidiAssignments(int s, int r) const = 0;
    virtual bool setupMidi(int s, int r, int param, int cc) = 0;
    virtual bool ActivateFx(int s, int r) = 0;
    virtual bool DeactivateFx(int s, int r) = 0;
    virtual bool IsActive(int s, int r) = 0;
    virtual bool SetSelected(int s, int r) = 0;
    virtual void SetFxParameter(int s, int r, int id, float value) = 0;
    virtual float GetFxRealtimeData(int s, int r, int id) = 0;
    // The implementation ignores spare; only the address and dataIndex select the data.
    virtual Json::Value GetBinaryData(int s, int r, int dataIndex, int spare) = 0;
    virtual std::string GetFxParameterText(int s, int r, int id) = 0;
    virtual std::string GetAmpCabParameterText(int s, int r, int id) = 0;
    // automationSlot is a reference through which the call can hand a slot number back.
    virtual void SetMixerParams(int type, float value, int& automationSlot) = 0;
    virtual void SetSplitterParams(int param, float value, int& automationSlot) = 0;
    virtual bool ExchangeFx(int s1, int r1, int s2, int r2) = 0;
    virtual void ChangeFxPath(int s, int r, int toS, int toR) = 0;
    virtual void Remove(int s, int r) = 0;
    virtual void SelectChannel(int channel) = 0;
    virtual void ToggleDualPath() = 0;
    virtual void ToggleAmpOrFxAmp1(Json::Value& out) = 0;
    virtual bool ToggleAmpOrFxAmp2(Json::Value& out) = 0;
    virtual void ToggleFxByName(const std::string& name, Json::Value& out) = 0;
    virtual void NewFx(int s, int r, std::string descriptor, std::string ampId, std::string distortionId,
                       bool replace) = 0;
    // True only when the file was written whole.
    virtual bool SerializeToXmlPresetFile(std::string path, std::string name, std::string version) = 0;
    virtual Json::Value serializeAmpCabDataToJson(int s, int r) = 0;
    virtual void SetAmpCabDataParameter(int s, int r, int id, float value) = 0;
    virtual std::string GetAmpCabType(int s, int r) = 0;
    // Valid slots are 0 to 3; any other returns false and keeps the current selection.
    virtual bool switchGlobalSettings(int slot) = 0;
    // Equaliser values here are read from the equaliser itself, module states from the selected
    // slot.
    virtual Json::Value getCurrentGloableSettings() = 0;
    // Covers the four slots as stored, without asking the equaliser for its present values.
    virtual Json::Value getAllGloableSettings() = 0;
    // Expects an object with the array "GlobalParams" and the integer "Selected", the shape
    // getAllGloableSettings returns.
    virtual bool setAllGloableSettings(Json::Value settings) = 0;
    // Changes the equaliser and the selected slot together; the other three slots keep their
    // values.
    virtual bool setGlobalEqParam(int index, float value) = 0;
    virtual bool SetGlobalEqEnable(bool on) = 0;
    // moduleIndex runs from 0 to 4, so 3 means "vexa.cab"; an unknown index returns false and
    // changes nothing.
    virtual bool setBypassStatus(int moduleIndex, bool active) = 0;
    virtual std::string getAmpIcon(int s, int r) = 0;
    virtual Json::Value getAmpPanelData(int s, int r) = 0;
    virtual Json::Value getAmpMetaData(int s, int r) = 0;
    virtual Json::Value DisplayInfoOfWavFile(int s, int r) = 0;
    virtual std::string getDistPedalIcon(int s, int r) = 0;
    virtual std::string getDistCustomBackground(int s, int r) = 0;
    virtual Json::Value getDistMetaData(int s, int r) = 0;
    virtual Json::Value getDistPanelData(int s, int r) = 0;
    virtual SPIndex findFirstOfDistPedalOnSigPathByPedalID(std::string pedalId) = 0;
    virtual bool getAmpBackgroundImgPath(std::string& path1, std::string& path2) = 0;
    virtual void setAmpBackgroundImgUrl(std::string& url1, std::string& url2) = 0;
    virtual std::map<std::string, std::string> getAllDistPedalBackgroundImgPathOnSigPath() = 0;
    virtual void setDistBackgroundImgUrl(int s, int r, std::string& url) = 0;
    virtual bool hasIRLoaderAmpOnSigPath() = 0;
    virtual bool hasNewPackOnSigPath(const Json::Value& gearConfig) = 0;
    virtual void ProcessMidi(int cc, int value, Notify notify) = 0;
    virtual std::wstring getParameterNameIfFoundAutomation(int slot) = 0;
    virtual int getAutomationIfFound(int s, int r, int param) = 0;
    virtual float getFirstAutomationValue(int slot) = 0;
    virtual void processAutomationIfNeed(int slot, float value, Notify notify, bool& powerChanged) = 0;
    virtual bool checkAndSetAutomation(int slot, int s, int r, int param) = 0;
    virtual void clearAutomation(int slot) = 0;
    virtual bool isAutomationSet(int slot) = 0;
};
} // namespace cv::vexa
