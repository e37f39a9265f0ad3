#pragma once

#include "model/CVModel.h"

class AmpModel;
class DistortionModel;
class KeltoSigPathModel;
class SettingsModel;

// The project: the custom amplifier being edited, the custom pedal, the central signal-path
// model and the settings. Writes only "keltoSigPath"; reads every member naming one of them.
class ProjectModel : public CVModel
{
public:
    ProjectModel() = default;
    ~ProjectModel() override;

    CVPropertyMap defaults() override;
    std::string description() override;
    void deserializeJson(const Json::Value& json) override;
    Json::Value serializeToJson() const override;

    // Held by the project, never null after init.
    AmpModel* amp();
    const AmpModel* amp() const;
    DistortionModel* distortion() const;
    KeltoSigPathModel* keltoSigPath() const;
    SettingsModel* settings() const;
};
