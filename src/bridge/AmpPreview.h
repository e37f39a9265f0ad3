#pragma once

#include <json/json.h>

#include <string>

class AmpModel;
class AppModel;

// A shared amp played in place of the project's amp until the page stops it. The amp from
// before the first start is kept here (one per editor) and comes back on stop; a second start
// during a preview changes the sound and keeps that first amp.
class AmpPreview
{
public:
    // False, nothing changed, when the text is no JSON object with an object "data".
    bool start(AppModel& app, AmpModel& amp, const std::string& documentText);
    // False, nothing changed, when no preview runs.
    bool stop(AppModel& app, AmpModel& amp);

private:
    Json::Value backup;
};
