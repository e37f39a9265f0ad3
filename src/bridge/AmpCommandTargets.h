#pragma once

#include "bridge/BuiltinCommandTable.h"

#include <functional>
#include <string>

class AmpModel;
class AppModel;
class PresetManager;
struct BuiltinContext;

// What the amp designer's built-ins act on, found through the editor for every command, and
// the one reading of a page text that names an amp, block or preset folder or file.
class AmpCommandTargets
{
public:
    using AmpCommand = std::function<void(AmpModel&, BuiltinContext&)>;
    using PresetsCommand = std::function<void(PresetManager&, BuiltinContext&)>;

    static AppModel* appModel(const BuiltinContext& ctx);
    static PresetManager* presets(const BuiltinContext& ctx);
    // The project's amp; null without an application model.
    static AmpModel* amp(const BuiltinContext& ctx);

    // Commands that do nothing (and answer null) when their target is missing.
    static BuiltinCommandTable::Command onAmp(AmpCommand body);
    static BuiltinCommandTable::Command onPresets(PresetsCommand body);

    // The text of params[key] when it is a plain file name; "" otherwise, so that a path from
    // the page ("../x", "a/b") is answered as a name that names nothing, before any file is
    // touched. A number throws the readers' type error.
    static std::string nameParam(const BuiltinContext& ctx, const char* key);
};
