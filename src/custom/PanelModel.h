#pragma once

#include "model/CVCollection.h"
#include "model/CVModel.h"

#include <string>
#include <vector>

// The front panel of a custom amplifier ("template.json"): a few looks and the controls in
// host parameter order (control i is parameter i of the amplifier block).
class PanelModel : public CVModel
{
public:
    class ControlModelFactory : public CVCollection::ItemFactory
    {
    public:
        CVModel* operator()(const Json::Value& element) override;
    };

    // Text properties, in file order; "elements" follows them.
    static const std::vector<std::string> lookNames;

    CVPropertyMap defaults() override;
    ~PanelModel() override;
    std::string description() override;
    // A template that is not an object is refused: the panel stays as it was and
    // lastReadRefused() tells the loader. No template at all (null) empties it.
    void deserializeJson(const Json::Value& json) override;
    Json::Value serializeToJson() const override;

    bool lastReadRefused() const { return readRefused; }

private:
    bool readRefused = false;
};
