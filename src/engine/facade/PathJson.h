#pragma once

#include "engine/facade/SigPathLookup.h"

#include <json/json.h>

// The JSON documents from which the page draws the path: the whole path, one block, and the
// flat list of every block's address and on state. Built under the facade's path lock;
// parameter reads take each block's lock.
class PathJson
{
public:
    explicit PathJson(KeltoSoundFlowModel& model) : lookup(model) {}

    Json::Value serializeKeltoSigPathToJson() const;
    Json::Value serializeApToJson(int s, int r) const;
    Json::Value serializeToToggleFxJson() const;

    Json::Value serializeFxsToJason() const;
    Json::Value serializeSplitterToJson(Splitter* splitter, int index) const;
    Json::Value serializeMixerToJson(Mixer* mixer, int index) const;
    Json::Value serializeFxToJson(CFxMidiDeco* block, int index) const;
    Json::Value serializeFxParamsToJson(CFx* block) const;

private:
    // The entry of a root item by its kind; null for an item of no known kind.
    Json::Value rootEntry(cv::audioprocessor::AudioProcessor* item, int index) const;
    static void addCustomMembers(CFxMidiDeco* block, Json::Value& entry);
    // "index", "descriptor", "active" and "selected" of the splitter's and the mixer's entries.
    Json::Value head(int index, const char* descriptor, CFx* item) const;

    SigPathLookup lookup;
};
