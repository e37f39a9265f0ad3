#pragma once

#include <json/json.h>

#include <array>
#include <map>
#include <string>
#include <vector>

class KeltoSoundFlowModel;

// Four slots of the player's rig settings: the global equaliser's values and switch, and which
// modules of every custom amplifier on the path are on. Selecting a slot pushes it into the
// equaliser and the amplifiers. Runs under the facade's path lock; no lock of its own. Every
// slot, parameter and module index from outside is range-checked; equaliser values are knobs
// from 0 to 1, and a stored value of another type or range is logged and left as it was.
class KeltoGlobalSettingsManager
{
public:
    static constexpr int m_maxGlobalPresetCount = 4;
    // Module index (of the JSON and setBypassStatus) to module block identifier.
    static const std::map<int, std::string> m_ampBlockIndexMap;

    explicit KeltoGlobalSettingsManager(KeltoSoundFlowModel* model);

    bool switchGlobalSettings(int slot);
    // Switches the modules of every custom amplifier on the path to the selected slot.
    bool applyBypassStatus();
    Json::Value getCurrentGloableSettings();
    Json::Value getAllGloableSettings();
    bool setAllGloableSettings(Json::Value settings);
    bool setGlobalEqParam(int index, float value);
    bool SetGlobalEqEnable(bool on);
    bool setBypassStatus(int moduleIndex, bool active);

    int selectedSlot() const noexcept { return selected; }

private:
    // Parameters both stored and present on the equaliser now.
    int eqCount() const;
    Json::Value bypassJson(int slot) const;
    bool readSlot(int slot, const Json::Value& stored);

    struct Slot
    {
        std::map<std::string, bool> bypass; // module block identifier to on
        std::vector<float> eqValues;
        bool eqEnabled = false;
    };
    // `slot` is in range: callers check it against m_maxGlobalPresetCount.
    Slot& slotAt(int slot) noexcept { return slotSettings[static_cast<std::size_t>(slot)]; }
    const Slot& slotAt(int slot) const noexcept { return slotSettings[static_cast<std::size_t>(slot)]; }

    KeltoSoundFlowModel* model; // not owned
    std::array<Slot, m_maxGlobalPresetCount> slotSettings;
    int selected = 3;
};
