#pragma once

#include "model/CVCollection.h"
#include "model/CVModel.h"

#include <string>
#include <vector>

// The front panel of a custom pedal ("template.json"). A control may drive several chain
// blocks: its "indexID" is their ids joined with "," here and an array of them in JSON.
class DistPanelModel : public CVModel
{
public:
    class ControlModelFactory : public CVCollection::ItemFactory
    {
    public:
        CVModel* operator()(const Json::Value& element) override;
        // An "indexID" array held something other than text.
        bool refused = false;
    };

    // The other properties, in file order; "elements" follows them.
    static const std::vector<std::string> lookNames;

    CVPropertyMap defaults() override;
    ~DistPanelModel() override;
    std::string description() override;
    // A template that is not an object, or whose "indexID" arrays hold anything but text, is
    // refused as a whole: the panel stays as it was and lastReadRefused() tells the loader. No
    // template at all (null) empties it.
    void deserializeJson(const Json::Value& json) override;
    Json::Value serializeToJson() const override;

    bool lastReadRefused() const { return readRefused; }

private:
    bool readRefused = false;
};
