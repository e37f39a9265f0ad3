#pragma once

#include <json/json.h>

#include <string>

class CVModel;

// The engine's view of the inner block of a custom amplifier or pedal (a CFx subclass of the
// custom-models subsystem, which implements this). Message and worker threads only.
class ICustomModelBlock
{
public:
    virtual ~ICustomModelBlock() = default;
    // The amplifier or pedal model and its front-panel model ("controlPanel").
    virtual CVModel& model() = 0;
    virtual CVModel& panel() = 0;
    // The cached meta.json of the model's folder; null while it cannot be read.
    virtual Json::Value getMetaData() = 0;
    // Caches a copy of meta and sets the model's "ampName" to meta "displayName".
    virtual void setMetaData(Json::Value& meta) = 0;
    // "data:image/png;base64,..." of "icon.png" in the folder of that identifier; "" when unread.
    virtual std::string iconOfModelWithId(const std::string& id) = 0;
    // An icon rendered from the panel and "ampName".
    virtual std::string createIconData() = 0;
    // "background.png" of the model's folder when it exists, else "".
    virtual std::string getBackgroundImgPath() = 0;
    // The uploaded background image's address; empty at first.
    virtual std::string backgroundURL() = 0;
    virtual void setBackgroundURL(const std::string& url) = 0;
};
