#pragma once

#include "engine/facade/SigPathLookup.h"

#include <json/json.h>

#include <string>

class ICFxMidi;

// Controller bindings of a block, their JSON, and the toggles that MIDI behaviours use. Runs
// under the facade's path lock; power changes take the block's own lock.
class PathMidi
{
public:
    explicit PathMidi(KeltoSoundFlowModel& model) : lookup(model) {}

    bool setupMidi(int s, int r, int param, int cc);
    Json::Value serializeQueryFxMidiAssignments(int s, int r) const;
    void ToggleAmpOrFxAmp1(Json::Value& out);
    bool ToggleAmpOrFxAmp2(Json::Value& out);
    void ToggleFxByName(const std::string& name, Json::Value& out);

private:
    // Switches the block and appends {"index": {section, row}, "active": new state} to out.
    static void toggle(CFx* block, int section, int row, Json::Value& out);
    // The row of the first amplifier block of a chain, or -1.
    static int firstAmplifier(CFxs* chain);
    static Json::Value binding(ICFxMidi& map, int param);

    SigPathLookup lookup;
};
