#pragma once

#include "custom/AmpModelExceptionType.h"

#include <json/json.h>

#include <string>
#include <vector>

class AmpModel;
namespace juce
{
class OutputStream;
}

class BlockModel;
class PanelModel;
class VexaAmpHelper;

// What a custom amplifier differs in from a pedal (see CustomModel).
struct AmpModelTraits
{
    using Model = AmpModel;
    using Panel = PanelModel;
    using Helper = VexaAmpHelper;
    using Exception = AmpModelExceptionType;

    static constexpr Exception kNewerVersion = AmpModelExceptionTypeNewerVersion;
    static constexpr Exception kInvalidFileFormat = AmpModelExceptionTypeInvalidFileFormat;
    static constexpr Exception kUnsupportedModule = AmpModelExceptionTypeUnsupportedModule;
    static constexpr const char* kDescription = "AmpModel";
    static constexpr const char* kInvalidFileFormatName = "AmpModelExceptionTypeInvalidFileFormat";
    static constexpr const char* kUnsupportedModuleName = "AmpModelExceptionTypeUnsupportedModule";

    // {save folder}/{id}; "" for an identifier that names no folder.
    static std::string newFolderFor(const std::string& saveFolder, const std::string& id);
    // Makes a new amplifier resolvable at once.
    static void registerSaved(const std::string& id, const std::string& folder);
    // "data.json" is the chain alone.
    static void addToData(Json::Value& data, const Panel& panel);
    // A control names one block; its parameter number is read as atoi does (no number is 0).
    static std::vector<std::string> blockIdsOf(const std::string& indexID);
    static bool paramIdOf(const std::string& text, int& id);
    static std::string paramText(BlockModel& block, int id);
    // The icon drawn from the panel's template (a pedal's without the background picture).
    static bool renderIcon(const Json::Value& templateJson, const std::string& name, juce::OutputStream& out);
};
