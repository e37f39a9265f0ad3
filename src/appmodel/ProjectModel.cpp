/*
 * Builds the project's four sub-models as default properties and hands them out as typed pointers
 * looked up by property name. Reading passes each known member of the JSON on to the sub-model
 * already stored under that name, so the defaults must be in place first. Writing covers the
 * signal path alone, so a written project does not carry everything that can be read.
 */
#include "appmodel/ProjectModel.h"

#include "appmodel/SubModel.h"

#include "appmodel/SettingsModel.h"
#include "custom/AmpModel.h"
#include "custom/DistortionModel.h"
#include "model/CVLogWithSrcLocation.h"
#include "model/CVValue.h"
#include "state/KeltoSigPathModel.h"

ProjectModel::~ProjectModel() = default;

CVPropertyMap ProjectModel::defaults()
{
    return {{"amp", __CVValue__<AmpModel>()},
            {"distortion", __CVValue__<DistortionModel>()},
            {"keltoSigPath", __CVValue__<KeltoSigPathModel>()},
            {"settings", __CVValue__<SettingsModel>()}};
}

std::string ProjectModel::description()
{
    return "Project";
}

void ProjectModel::deserializeJson(const Json::Value& json)
{
    // Null means there is nothing to read and is passed over silently; any other non-object is
    // logged.
    if (json.isNull())
        return;
    if (!json.isObject())
    {
        CVLogWithSrcLocation(__FILE__, __LINE__, "[ERROR] Project: JSON to read is not an object");
        return;
    }
    // The sub-models are filled, not replaced, so pointers handed out earlier still refer to the
    // project's models afterwards.
    for (const std::string& name : json.getMemberNames())
        if (name == "amp" || name == "distortion" || name == "keltoSigPath" || name == "settings")
            if (CVModel* model = subModel<CVModel>(*this, name))
                model->deserializeJson(json[name]);
}

Json::Value ProjectModel::serializeToJson() const
{
    return serializeJsonProperties({"keltoSigPath"});
}

AmpModel* ProjectModel::amp()
{
    return subModel<AmpModel>(*this, "amp");
}

const AmpModel* ProjectModel::amp() const
{
    return subModel<const AmpModel>(*this, "amp");
}

DistortionModel* ProjectModel::distortion() const
{
    return subModel<DistortionModel>(*this, "distortion");
}

KeltoSigPathModel* ProjectModel::keltoSigPath() const
{
    return subModel<KeltoSigPathModel>(*this, "keltoSigPath");
}

SettingsModel* ProjectModel::settings() const
{
    return subModel<SettingsModel>(*this, "settings");
}
