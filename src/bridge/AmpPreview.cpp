/*
 * Swaps a shared amp into the amp model and later puts the earlier one back. start saves the model
 * as JSON before it loads the new data, and stop loads that copy and then clears it.
 */
#include "bridge/AmpPreview.h"

#include "appmodel/AppModel.h"
#include "custom/AmpModel.h"
#include "model/CVValue.h"
#include "model/JsonInput.h"

bool AmpPreview::start(AppModel& app, AmpModel& amp, const std::string& documentText)
{
    Json::Value document;
    if (!JsonInput::parseObject(documentText, document, "preview") ||
        !JsonInput::member(document, "data").isObject())
        return false;
    // A set flag with a null backup still saves here, so that stop has an amp to load.
    if (!app.getBool("previewing") || backup.isNull())
        backup = amp.serializeToJson();
    app.set("previewing", __CVValue__(true));
    amp.deserializeJson(document["data"]);
    return true;
}

bool AmpPreview::stop(AppModel& app, AmpModel& amp)
{
    if (!app.getBool("previewing"))
        return false;
    app.set("previewing", __CVValue__(false));
    // A preview begun under an earlier editor left nothing here to bring back.
    if (!backup.isNull())
        amp.deserializeJson(backup);
    backup = Json::Value();
    return true;
}
