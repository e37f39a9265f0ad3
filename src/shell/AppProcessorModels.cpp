/*
 * Owns the application model tree and the amp preset manager, and connects them to an audio
 * engine. bindEngine has to come first: it builds the tree, hands the engine's parts to the
 * matching models and loads the default preset. Later calls mostly pass through to the tree. The
 * models keep pointers into the engine, so the engine must outlive this object.
 */
#include "shell/AppProcessorModels.h"

#include "appmodel/BottomBarModel.h"
#include "appmodel/EngineBlockModel.h"
#include "appmodel/LevelControlModel.h"
#include "appmodel/NoiseGateModel.h"
#include "appmodel/ProjectModel.h"
#include "appmodel/RoomControlModel.h"
#include "custom/AmpModel.h"
#include "custom/SigPathModel.h"
#include "engine/main/IAudioProcessorManager.h"
#include "model/CVLogWithSrcLocation.h"
#include "state/KeltoSigPathModel.h"

AppProcessorModels::AppProcessorModels() = default;

AppProcessorModels::~AppProcessorModels()
{
    // Without bindEngine there was no init(), so the project is not touched.
    if (bound)
        model.project()->amp()->sigPath()->setCore(nullptr);
}

void AppProcessorModels::bindEngine(cv::vexa::IAudioProcessorManager& engine)
{
    model.init();
    ProjectModel* project = model.project();
    project->amp()->sigPath()->setCore(engine.sigPath());
    bound = true;
    KeltoSigPathModel* path = project->keltoSigPath();
    // The preset manager and the default preset come after the engine's path is in place.
    path->m_keltoSigPath = engine.keltoSigPath();
    path->initPresetManager();
    path->loadDefaultPreset();
    bindBottomBar(engine);
}

void AppProcessorModels::bindBottomBar(cv::vexa::IAudioProcessorManager& engine)
{
    BottomBarModel* bar = model.bottomBar();
    bar->inputLevel()->setCore(engine.input());
    bar->outputLevel()->setCore(engine.output());
    CVLogWithSrcLocation(__FILE__, __LINE__, "create data model & setup core");
    bar->noisegate()->setCore(engine.noiseGate());
    bar->roomControl()->setCore(engine.roomControl());
    bar->humReduction()->setCore(engine.humReduction());
}

void AppProcessorModels::loadDefaultAmp(const std::string& processorId)
{
    presets.setAppModel(&model);
    presets.setProcessorId(processorId);
    presets.loadDefaultAmp();
}

Json::Value AppProcessorModels::serializeToJson()
{
    return model.serializeToJson();
}

void AppProcessorModels::deserializeJson(const Json::Value& json)
{
    model.deserializeJson(json);
}

float AppProcessorModels::getFirstAutomationValue(int slot)
{
    return model.project()->keltoSigPath()->getFirstAutomationValue(slot);
}

void AppProcessorModels::processAutomationIfNeed(int slot, float value)
{
    // The callback accepts whatever it is given and does nothing, so nobody is told of the change
    // from here.
    model.project()->keltoSigPath()->processAutomationIfNeed(slot, value, [](auto&&...) {});
}

KeltoSigPathModel* AppProcessorModels::keltoSigPath()
{
    // A missing project gives null here, while the two automation calls above need one.
    return model.project() != nullptr ? model.project()->keltoSigPath() : nullptr;
}
