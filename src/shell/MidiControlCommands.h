#pragma once

#include <json/json.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class KeltoSigPathModel;
class MidiProcessor;

// The page's MIDI control commands ("MIDIControl"), run on the message thread with the
// command's parameters; each returns its result (null where a command has none). Codes: 0
// done, -1 refused, -2 an unknown "type". The prefix handler of the editor carries them.
class MidiControlCommands
{
public:
    // Tells the host a bound automation slot's current value.
    using TellHost = std::function<void(int slot, float value)>;
    using Command = Json::Value (MidiControlCommands::*)(const Json::Value&);

    MidiControlCommands(MidiProcessor& midi, KeltoSigPathModel& model, TellHost tellHost);

    // The thirteen commands, in the order they are added.
    static const std::vector<std::pair<const char*, Command>>& commands();

    Json::Value QueryGlobalSetting(const Json::Value& params);
    Json::Value NewAssignment(const Json::Value& params);
    Json::Value DeleteAssignment(const Json::Value& params);
    Json::Value UpdateAssignment(const Json::Value& params);
    Json::Value UpdateAssignmentByFavorId(const Json::Value& params);
    Json::Value Enable(const Json::Value& params);
    Json::Value Disable(const Json::Value& params);
    Json::Value SelectChannel(const Json::Value& params);
    Json::Value StartMIDILearn(const Json::Value& params);
    Json::Value QueryFxAssignments(const Json::Value& params);
    Json::Value QueryPcValueByFavorId(const Json::Value& params);
    Json::Value DeletePcValueByFavorId(const Json::Value& params);
    Json::Value UpdateFxAssignments(const Json::Value& params);

private:
    // The first program assignment recalling the favourite's preset: its number and identity.
    bool findFavourite(const Json::Value& params, int& number, Json::Value& identity);
    bool bindAutomation(int section, int row, int param, int slot);

    MidiProcessor& midi;
    KeltoSigPathModel& model;
    TellHost tellHost;
};
