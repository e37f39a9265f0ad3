#pragma once

#include "model/CVModel.h"

#include <string>

class BottomBarModel;
class BrowsePathModel;
class ProjectModel;

// The root of the application model tree: the project, the browse path and the bottom bar,
// beside "previewing", which is never written. Its JSON is the "appModel" of the plug-in state
// and the application status file: {"bottomBar": {...}, "project": {"keltoSigPath": {...}}}.
//
// The project amplifier's identity and chain agree: reading a browse path that names another
// amplifier loads that amplifier from its folder.
//
// Threads: message thread; the MIDI worker reaches the signal-path model through it.
class AppModel : public CVModel
{
public:
    AppModel();
    ~AppModel() override;

    CVPropertyMap defaults() override;
    std::string description() override;
    void deserializeJson(const Json::Value& json) override;
    Json::Value serializeToJson() const override;

    // Reads a whole application model from `path`, or from the resources' default when no file
    // is there, and loads the amplifier its first browse item names. False, and nothing
    // changed, for a file that is not a JSON object; false when that amplifier does not load.
    bool loadDefault(const std::string& path);

    // Held by the root, never null after init.
    ProjectModel* project() const;
    BrowsePathModel* browsePath() const;
    BottomBarModel* bottomBar() const;

private:
    // deserializeJson; `loaded` tells whether it loaded the amplifier from its folder.
    void read(const Json::Value& json, bool& loaded);
    // The first non-empty "ampId" of the browse path; "" when none.
    std::string ampIdOfBrowsePath() const;
    // Loads the amplifier unless it is already the project's, then names it and shows its icon;
    // false (the amplifier untouched) when it does not load.
    bool selectAmp(const std::string& id, bool& loaded);
    // loadWithId with the typed load errors caught and logged.
    bool loadAmp(const std::string& id);
};
