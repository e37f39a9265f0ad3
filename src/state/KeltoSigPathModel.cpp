/*
 * Ties the preset store to the attached signal path for start-up and for saving and restoring
 * state. The facade reads and writes presets as files, so a path travels to and from JSON through
 * a temporary file that is removed afterwards. Saved state holds the current preset's uuid, the
 * path itself and the global settings; restoring tries the saved path first, then the preset's own
 * file, and puts the old location back if neither loads. The gear configuration read in the
 * constructor decides which preset version is written.
 */
#include "state/KeltoSigPathModel.h"

#include "engine/services/GearConfigFile.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/JsonInput.h"
#include "model/ProductHelper.h"

#include <juce_core/juce_core.h>

namespace
{
constexpr const char* kDefaultPresetUuid = "6F3A430A-0CDD-44A1-941A-1BBAD5C4D770";
}

KeltoSigPathModel::KeltoSigPathModel() : m_gearConfig(Json::nullValue)
{
    m_gearConfig = getGearConfig(GearConfigFile::path());
}

KeltoSigPathModel::~KeltoSigPathModel() = default;

CVPropertyMap KeltoSigPathModel::defaults()
{
    return {{"PresetFile", std::make_shared<CVVariant>("appDefault.Preset")}};
}

std::string KeltoSigPathModel::description()
{
    return "KeltoSigPathModel";
}

Json::Value KeltoSigPathModel::getGearConfig(const std::string& path)
{
    // Empty text and text that does not parse both end as a null value, so a caller has one
    // failure case to test.
    const std::string text = GearConfigFile::readText(path);
    Json::Value config;
    if (text.empty() || !JsonInput::parse(text, config, "gear configuration"))
        return Json::Value(Json::nullValue);
    return config;
}

std::string KeltoSigPathModel::getCurrentPresetVersion() const
{
    // Without an attached facade the answer is "1.2", because the null test comes before the pack
    // query.
    return m_keltoSigPath != nullptr && m_keltoSigPath->hasNewPackOnSigPath(m_gearConfig) ? "1.3" : "1.2";
}

bool KeltoSigPathModel::initPresetManager()
{
    return m_presetManager.loadInitDataFromFileSystem();
}

void KeltoSigPathModel::loadDefaultPreset()
{
    Hold hold(m_presetManager.lock);
    std::string path;
    if (m_presetManager.setCurrentPresetLocation(std::string(kDefaultPresetUuid)) == 1)
        path = m_presetManager.getPresetFullPath(m_presetManager.getCurrentBankIndex(),
                                                 m_presetManager.getCurrentPresetIndex());
    // Reached when the uuid is not in the store or has no path. The bundled file is then loaded by
    // path alone, without another change of location.
    if (path.empty())
    {
        using P = ProductHelper;
        path = P::pathConcat(P::pathConcat(P::pathConcat(P::bundlePath(), "HTML"), "KeltoDefaultPresets"),
                             "Factory Default.Preset");
    }
    if (m_keltoSigPath != nullptr)
        m_keltoSigPath->loadPreset(path);
}

std::string KeltoSigPathModel::freshTempPath()
{
    // A new uuid for each call keeps two saves or restores, even in different plug-in instances,
    // from sharing a file.
    return ProductHelper::pathConcat(ProductHelper::systemTempPath(),
                                     juce::Uuid().toString().toLowerCase().toStdString());
}

Json::Value KeltoSigPathModel::serializeToJson() const
{
    Json::Value json(Json::objectValue);
    // This method is const but the store's uuid getter is not, hence the cast.
    auto& store = const_cast<KeltoPresetManager&>(m_presetManager);
    json["currentPresetUuid"] = store.getCurrentPresetUuidInternal();
    if (m_keltoSigPath == nullptr)
        return json;
    const std::string temp = freshTempPath();
    std::string data;
    // The three conditions run in order: write, read back, check for content. If one fails,
    // "presetData" is left out, and restoring falls back to the preset's file.
    if (m_keltoSigPath->SerializeToXmlPresetFile(temp, "temp", getCurrentPresetVersion()) &&
        ProductHelper::readFileAsData(temp, data) && !data.empty())
        json["presetData"] = data;
    else
        CVLogWithSrcLocation(__FILE__, __LINE__,
                             "[ERROR] KeltoSigPathModel::serializeToJson: cannot write the path to %s; the "
                             "state keeps only the current preset",
                             temp.c_str());
    json["globalSettings"] = m_keltoSigPath->getAllGloableSettings();
    ProductHelper::removeItemAtPath(temp);
    return json;
}

bool KeltoSigPathModel::restoreSavedPath(const Json::Value& json)
{
    const Json::Value& saved = JsonInput::member(json, "presetData");
    if (!saved.isString() || m_keltoSigPath == nullptr)
        return false;
    std::string text = saved.asString();
    // Cuts at the first NUL, so "abc\0def" becomes "abc". Without a NUL, find gives npos and
    // substr keeps the whole text.
    text = text.substr(0, text.find('\0'));
    const std::string temp = freshTempPath();
    const bool loaded = ProductHelper::writeDataToFile(text, temp) && m_keltoSigPath->loadPreset(temp);
    // Runs whether or not the load worked, so a failed restore leaves no file behind.
    ProductHelper::removeItemAtPath(temp);
    return loaded;
}

bool KeltoSigPathModel::loadCurrentIfAny()
{
    const std::string path = m_presetManager.getPresetFullPath(m_presetManager.getCurrentBankIndex(),
                                                               m_presetManager.getCurrentPresetIndex());
    return !path.empty() && m_keltoSigPath != nullptr && m_keltoSigPath->loadPreset(path);
}

void KeltoSigPathModel::deserializeJson(const Json::Value& json)
{
    {
        Hold hold(m_presetManager.lock);
        // Both forms of the old location are kept for the rollback: the uuid is tried first, the
        // two indices when it is empty or no longer found.
        const int bank = m_presetManager.getCurrentBankIndex();
        const int preset = m_presetManager.getCurrentPresetIndex();
        const std::string uuid = m_presetManager.getCurrentPresetUuidInternal();
        const Json::Value& wanted = JsonInput::member(json, "currentPresetUuid");
        const bool found =
            wanted.isString() && m_presetManager.setCurrentPresetLocation(wanted.asString()) == 1;
        if (!found)
            m_presetManager.setCurrentPresetLocation(0, 0);
        // The saved path is used only if its preset was found; otherwise it would sound under the
        // name of preset (0, 0). If it fails to load, the file at the location just set is tried.
        const bool loaded = (found && restoreSavedPath(json)) || loadCurrentIfAny();
        // Nothing loaded: the path still plays the old preset, so the location names it again.
        if (!loaded && (uuid.empty() || m_presetManager.setCurrentPresetLocation(uuid) != 1))
            m_presetManager.setCurrentPresetLocation(bank, preset);
    }
    // The block above has ended, so its hold on the store is released before listeners run.
    trigger("didDeserializeJson", {});
    if (m_keltoSigPath != nullptr)
        m_keltoSigPath->setAllGloableSettings(JsonInput::member(json, "globalSettings"));
}
