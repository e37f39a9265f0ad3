#pragma once

#include <json/json.h>

#include <map>
#include <string>

class KeltoSigPathModel;
class TiXmlElement;

// The native side of the online preset service, on the signal-path model: a downloaded preset
// stored in a bank with the custom amplifiers and pedals it carries installed, and the current
// preset made ready for publishing (its user pictures uploaded, their addresses saved in it).
// Message thread; each call blocks for its requests.
class KeltoCloudPresets
{
public:
    explicit KeltoCloudPresets(KeltoSigPathModel& model) : sigPath(model) {}

    // {"returnCode": 1 stored, the store's code (0 or less) for a refused name, -2 a copy that
    // failed; "VEXA Amp", "VEXA Pedal": the display names installed, when any}. The preset is
    // not loaded and the current location does not move.
    Json::Value saveDownloadPreset(int bank, const std::string& name, const std::string& path);
    // Installs the custom models of the preset file at `path` and lists their names in
    // `result`; false when the file is not a readable XML document.
    static bool ProcessIntegrationProductInSavedPreset(const std::string& path, Json::Value& result);
    // The display name of the installed model, or "" when nothing is to be listed.
    static std::string SaveVexaAmpFromPreset(const TiXmlElement& fx);
    static std::string SaveVEXADistortionFromPreset(const TiXmlElement& fx);
    // {"preset_data": the saved preset's text, "preset_version"}; {} without a current preset.
    // Neither credential is kept.
    Json::Value getUploadPreset(const std::string& user, const std::string& password);

private:
    void uploadAmpBackgrounds(const std::string& user, const std::string& password,
                              std::map<std::string, std::string>& uploaded);
    void uploadPedalBackgrounds(const std::string& user, const std::string& password,
                                std::map<std::string, std::string>& uploaded);
    Json::Value saveForUpload();

    KeltoSigPathModel& sigPath;
};
