#pragma once

#include "custom/DistortionModelExceptionType.h"

#include <json/json.h>

#include <string>
#include <vector>

namespace juce
{
class OutputStream;
}

class BlockModel;
class DistPanelModel;
class DistortionModel;
class VexaDistortionHelper;

// What a custom pedal differs in from an amplifier (see CustomModel).
struct DistortionModelTraits
{
    using Model = DistortionModel;
    using Panel = DistPanelModel;
    using Helper = VexaDistortionHelper;
    using Exception = DistortionModelExceptionType;

    static constexpr Exception kNewerVersion = DistortionModelExceptionTypeNewerVersion;
    static constexpr Exception kInvalidFileFormat = DistortionModelExceptionTypeInvalidFileFormat;
    static constexpr Exception kUnsupportedModule = DistortionModelExceptionTypeUnsupportedModule;
    static constexpr const char* kDescription = "DistortionModel";
    static constexpr const char* kInvalidFileFormatName = "DistortionModelExceptionTypeInvalidFileFormat";
    static constexpr const char* kUnsupportedModuleName = "DistortionModelExceptionTypeUnsupportedModule";

    // The group "custom" of the pedals' save folder, where the listing finds it.
    static std::string newFolderFor(const std::string& saveFolder, const std::string& id);
    // Registers the pedals' documents folder if need be and maps the pedal to its folder.
    static void registerSaved(const std::string& id, const std::string& folder);
    // "data.json" also records the panel's "panelStyle" (loading ignores it).
    static void addToData(Json::Value& data, const Panel& panel);
    // A control may drive several blocks, "," between their identifiers; its parameter number is
    // a decimal integer (white space and a sign before it), else it names no parameter.
    static std::vector<std::string> blockIdsOf(const std::string& indexID);
    static bool paramIdOf(const std::string& text, int& id);
    static std::string paramText(BlockModel& block, int id);
    // The icon drawn from the panel's template (a pedal's without the background picture).
    static bool renderIcon(const Json::Value& templateJson, const std::string& name, juce::OutputStream& out);
};
