/*
 * Combines the shipped settings template with the user's stored values and writes the result back.
 * read loads either file, merge lays the user's values over the template's items, showMonoStereo
 * marks the engine's status in the menu, and save writes the flat form that flatten makes. merge,
 * showMonoStereo and flatten walk the menu through forEachItem, and its "Section.Item" key serves
 * both merging and saving, so a saved value finds its item again on the next run.
 */
#include "app/SettingsMenu.h"

#include "model/AtomicFile.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/JsonInput.h"
#include "model/ProductHelper.h"

namespace
{
const char* const kMonoStereoItems[] = {"Disable", "Left", "Right"};

// 1 is Left and 2 is Right; other numbers, negative ones too, give Disable. The texts must match
// kMonoStereoItems, because showMonoStereo compares the two.
std::string statusName(int status)
{
    return status == 1 ? "Left" : status == 2 ? "Right" : "Disable";
}
} // namespace

std::string SettingsMenu::templatePath()
{
    return ProductHelper::pathConcat(
        ProductHelper::pathConcat(ProductHelper::pathConcat(ProductHelper::bundlePath(), "HTML"), "Config"),
        "settingsMenu.json");
}

std::string SettingsMenu::userPath()
{
    return ProductHelper::pathConcat(ProductHelper::docPath(), "settings.json");
}

Json::Value SettingsMenu::read(const std::string& path)
{
    Json::Value value;
    const std::string text = ProductHelper::dataWithContentsOfFile(path);
    if (text.empty() || !JsonInput::parse(text, value, "settings menu"))
        return Json::Value();
    return value;
}

// false and 0 count as set, so a switch the user turned off still overrides a template's true.
bool SettingsMenu::isSet(const Json::Value& value)
{
    if (value.isNull())
        return false;
    if (value.isArray() || value.isObject())
        return !value.empty();
    return !value.isString() || !value.asString().empty();
}

template <class Visit> void SettingsMenu::forEachItem(Json::Value& menu, Visit visit)
{
    if (!menu.isObject())
        return;
    for (const std::string& section : menu.getMemberNames())
    {
        // The inner [] adds a null "items" to a section object that has none; the array test then
        // skips it.
        Json::Value& items = menu[section]["items"];
        if (!items.isArray())
            continue;
        for (Json::Value& item : items)
            if (item.isObject())
                visit(section, section + "." + JsonInput::text(JsonInput::member(item, "name")), item);
    }
}

// Walks the template's items rather than the user's keys, so a stored key without a matching item
// is ignored.
void SettingsMenu::merge(Json::Value& menu, const Json::Value& user)
{
    if (!user.isObject())
        return;
    forEachItem(menu,
                [&user](const std::string&, const std::string& key, Json::Value& item)
                {
                    const Json::Value& value = JsonInput::member(user, key);
                    if (isSet(value))
                        item["value"] = value;
                });
}

// With status 2, "Settings.Mono to Stereo" becomes "Right", and in the "Mono to Stereo" section
// Right turns true while Disable and Left turn false.
void SettingsMenu::showMonoStereo(Json::Value& menu, int status)
{
    const std::string current = statusName(status);
    forEachItem(menu,
                [&current](const std::string& section, const std::string& key, Json::Value& item)
                {
                    if (key == "Settings.Mono to Stereo")
                        item["value"] = current;
                    if (section != "Mono to Stereo")
                        return;
                    const std::string name = JsonInput::text(JsonInput::member(item, "name"));
                    for (const char* shown : kMonoStereoItems)
                        if (name == shown)
                            item["value"] = name == current;
                });
}

Json::Value SettingsMenu::flatten(const Json::Value& menu)
{
    // The walk takes a menu to change; this one only reads it.
    Json::Value copy = menu;
    Json::Value flat;
    forEachItem(copy,
                [&flat](const std::string&, const std::string& key, Json::Value& item)
                {
                    const Json::Value& value = JsonInput::member(item, "value");
                    if (isSet(value))
                        flat[key] = value;
                });
    return flat;
}

bool SettingsMenu::save(const Json::Value& menu, const std::string& path)
{
    if (AtomicFile::replace(path, flatten(menu).toStyledString()))
        return true;
    CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] settings.json not saved");
    return false;
}
