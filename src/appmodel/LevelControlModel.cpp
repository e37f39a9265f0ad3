/*
 * Connects a level control on the page to an engine stage, converting between the page's position
 * and decibels. Reads and writes of "level" are diverted to the engine while a core is bound;
 * other properties go straight to the base class. Peak values travel the other way, copied from
 * the engine into "volumeLeft" and "volumeRight" on each timer tick. init must run first, as it
 * creates the converter.
 */
#include "appmodel/LevelControlModel.h"

#include "appmodel/VolumeMeterMappingTransformer.h"
#include "engine/main/ILevelControl.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/CVValue.h"
#include "model/JsonInput.h"

#include <juce_core/juce_core.h>

namespace
{
// Guards every level model's core pointer.
juce::CriticalSection core_lock;
} // namespace

void LevelControlModel::UpdateTimer::timerCallback()
{
    if (levelModel != nullptr)
        levelModel->updateVolume();
}

LevelControlModel::~LevelControlModel()
{
    delete transformer;
}

// Pairs of decibels and position, from loudest to quietest. The scale is not linear: 0 dB lies at
// 0.49, while 4.8 dB lies at 0.72 and -4.8 dB at 0.24.
const std::vector<std::vector<float>>& LevelControlModel::levelMapping()
{
    static const std::vector<std::vector<float>> table = {
        {12.0f, 1.0f},  {9.6f, 0.91f},  {7.2f, 0.82f},  {4.8f, 0.72f},  {2.4f, 0.61f},  {0.0f, 0.49f},
        {-2.4f, 0.36f}, {-4.8f, 0.24f}, {-7.2f, 0.16f}, {-9.6f, 0.08f}, {-12.0f, 0.0f},
    };
    return table;
}

CVPropertyMap LevelControlModel::defaults()
{
    return {};
}

std::string LevelControlModel::description()
{
    return "LevelControlModel";
}

void LevelControlModel::init()
{
    // Deleting first lets init run again without leaking the earlier converter.
    delete transformer;
    transformer = VolumeMeterMappingTransformer::createWithMappingDictionary(levelMapping());
}

cv::vexa::ILevelControl* LevelControlModel::core() const
{
    // The lock covers only the reading of the pointer, not the calls made through it afterwards.
    const juce::ScopedLock hold(core_lock);
    return levelCore;
}

void LevelControlModel::setCore(cv::vexa::ILevelControl* core)
{
    const juce::ScopedLock hold(core_lock);
    levelCore = core;
}

std::shared_ptr<CVVariant> LevelControlModel::get(std::string path) const
{
    // Takes the level from the engine rather than the stored property; with no core or converter,
    // the stored one is returned.
    if (path == "level" && transformer != nullptr)
        if (cv::vexa::ILevelControl* control = core())
            return __CVValue__(transformer->scaleForDb(control->level()));
    return CVModel::get(path);
}

void LevelControlModel::_innerSet(std::string name, std::shared_ptr<CVVariant> oldValue,
                                  std::shared_ptr<CVVariant> newValue)
{
    // The engine receives decibels while the base class gets the position unchanged: setting 0.72
    // sends 4.8 dB.
    if (name == "level" && newValue && transformer != nullptr)
        setLevelInDb(transformer->dbForScale(static_cast<float>(*newValue)));
    CVModel::_innerSet(std::move(name), std::move(oldValue), std::move(newValue));
}

void LevelControlModel::setLevelInDb(float dB)
{
    if (cv::vexa::ILevelControl* control = core())
        control->setLevel(dB);
}

void LevelControlModel::updateVolume()
{
    cv::vexa::ILevelControl* control = core();
    if (control == nullptr)
        return;
    set("volumeLeft", __CVValue__(control->maxVolumeValue(0)));
    set("volumeRight", __CVValue__(control->maxVolumeValue(1)));
}

Json::Value LevelControlModel::serializeToJson() const
{
    return serializeJsonProperties({"level"});
}

// The JSON holds a position, not decibels. A missing level is skipped silently, one that is not a
// number is logged, and both leave the current level alone.
void LevelControlModel::deserializeJson(const Json::Value& json)
{
    const Json::Value& level = JsonInput::member(json, "level");
    if (level.isNull())
        return;
    float position = 0.0f;
    if (!JsonInput::toFloat(level, position))
    {
        CVLogWithSrcLocation(__FILE__, __LINE__,
                             "[ERROR] LevelControlModel: \"level\" kept: the JSON value is %s",
                             JsonInput::typeName(level));
        return;
    }
    set("level", __CVValue__(position));
}
