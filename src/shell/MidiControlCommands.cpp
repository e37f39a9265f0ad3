/*
 * Translates the page's JSON parameters into calls on the MIDI processor and the signal-path
 * model. The table in commands() maps names to member functions, so a caller looks one up and
 * invokes it on an instance. Assignment commands build an identity value, which the processor
 * stores, compares and deletes as a whole; favourite commands first ask the model for a bank and
 * preset. Effect commands act on the model and report accepted automation slots through tellHost.
 */
#include "shell/MidiControlCommands.h"

#include "model/JsonInput.h"
#include "shell/MidiProcessor.h"
#include "state/KeltoSigPathModel.h"

#include <cstdlib>
#include <set>

namespace
{
// The param number that carries a block's power to the model, beside the indices from 0 used for
// its parameters.
constexpr int kPowerParam = 32;

const Json::Value& member(const Json::Value& object, const char* name)
{
    return JsonInput::member(object, name);
}

// A number that no table holds when the value is no integer.
int integer(const Json::Value& value, int missing = -1)
{
    int out = missing;
    return JsonInput::toInt(value, out) ? out : missing;
}

// A controller or program number given as an integer or as text (read as atoi reads it).
int number(const Json::Value& value)
{
    // Text "64" gives 64, "abc" gives 0 and "200" gives -1. An integer value is passed on without
    // a range check, which addHandler makes.
    if (!value.isString())
        return integer(value);
    const long read = std::strtol(value.asCString(), nullptr, 10);
    return read >= 0 && read <= 127 ? static_cast<int>(read) : -1;
}

std::string text(const Json::Value& params, const char* name)
{
    return JsonInput::text(member(params, name));
}

// Handlers are matched by whole-value equality, so these fields must be exactly those stored with
// the program.
Json::Value gotoIdentity(int bank, int preset)
{
    Json::Value identity(Json::objectValue);
    identity["behavior"] = "preset.goto";
    identity["bank_id"] = bank;
    identity["preset_id"] = preset;
    return identity;
}

Json::Value code(int value)
{
    return Json::Value(value);
}
} // namespace

MidiControlCommands::MidiControlCommands(MidiProcessor& midiProcessor, KeltoSigPathModel& sigPath,
                                         TellHost tell)
    : midi(midiProcessor), model(sigPath), tellHost(std::move(tell))
{
}

const std::vector<std::pair<const char*, MidiControlCommands::Command>>& MidiControlCommands::commands()
{
    using C = MidiControlCommands;
    static const std::vector<std::pair<const char*, Command>> table = {
        {"QueryGlobalSetting", &C::QueryGlobalSetting},
        {"NewAssignment", &C::NewAssignment},
        {"DeleteAssignment", &C::DeleteAssignment},
        {"UpdateAssignment", &C::UpdateAssignment},
        {"UpdateAssignmentByFavorId", &C::UpdateAssignmentByFavorId},
        {"Enable", &C::Enable},
        {"Disable", &C::Disable},
        {"SelectChannel", &C::SelectChannel},
        {"StartMIDILearn", &C::StartMIDILearn},
        {"QueryFxAssignments", &C::QueryFxAssignments},
        {"QueryPcValueByFavorId", &C::QueryPcValueByFavorId},
        {"DeletePcValueByFavorId", &C::DeletePcValueByFavorId},
        {"UpdateFxAssignments", &C::UpdateFxAssignments}};
    return table;
}

Json::Value MidiControlCommands::QueryGlobalSetting(const Json::Value&)
{
    return midi.get_current_setting();
}

Json::Value MidiControlCommands::NewAssignment(const Json::Value& params)
{
    const std::string type = text(params, "type");
    const Json::Value behavior(text(params, "behavior"));
    if (type == "cc")
        return code(midi.AddCcHandler(number(member(params, "control_number")), behavior) ? 0 : -1);
    if (type == "pc")
        return code(midi.AddPcHandler(number(member(params, "pc_number")), behavior) ? 0 : -1);
    return code(-2);
}

// Answers 0 whether or not something was deleted, an unknown type included.
Json::Value MidiControlCommands::DeleteAssignment(const Json::Value& params)
{
    const std::string type = text(params, "type");
    if (type == "cc")
        midi.DeleteCcHandler(number(member(params, "control_number")), member(params, "behavior"));
    else if (type == "pc")
    {
        // Deletion compares whole values, so the identity is rebuilt from the three fields alone;
        // other members of params, such as the type, would spoil the match.
        Json::Value identity(Json::objectValue);
        for (const char* name : {"bank_id", "behavior", "preset_id"})
            identity[name] = member(params, name);
        midi.DeletePcHandler(number(member(params, "pc_number")), identity);
    }
    return code(0);
}

// Adding comes first, so equal numbers are refused and change nothing.
Json::Value MidiControlCommands::UpdateAssignment(const Json::Value& params)
{
    const std::string type = text(params, "type");
    const std::string behavior = text(params, "behavior");
    // A value that is no integer becomes -1: refused as the new number, ignored as the old one.
    const int from = integer(member(params, "old_number"));
    const int to = integer(member(params, "new_number"));
    if (type == "cc")
    {
        if (!midi.AddCcHandler(to, Json::Value(behavior)))
            return code(-1);
        midi.DeleteCcHandler(from, member(params, "behavior"));
        return code(0);
    }
    if (type != "pc")
        return code(-2);
    // Another program behaviour gets a null result and changes nothing.
    if (behavior != "preset.goto")
        return Json::Value();
    const Json::Value identity =
        gotoIdentity(integer(member(params, "bank_id")), integer(member(params, "preset_id")));
    // Refused also when the new program already holds an entry, since a program takes one; the old
    // assignment then stays.
    if (!midi.AddPcHandler(to, identity))
        return code(-1);
    midi.DeletePcHandler(from, identity);
    return code(0);
}

// The favourite moves: its recall leaves the old program number.
Json::Value MidiControlCommands::UpdateAssignmentByFavorId(const Json::Value& params)
{
    const int favourite = integer(member(member(params, "index"), "favor_id"));
    const int bank = model.getBankIdFromFavorite(favourite);
    const int preset = model.getPresetIdFromFavorite(favourite);
    if (text(params, "type") != "pc")
        return code(-2);
    if (text(params, "behavior") != "preset.goto")
        return Json::Value();
    // Negative ids stop here, so a favourite the model cannot resolve does not reach the settings.
    if (bank < 0 || preset < 0)
        return code(-1);
    const Json::Value identity = gotoIdentity(bank, preset);
    if (!midi.AddPcHandler(integer(member(params, "new_number")), identity))
        return code(-1);
    midi.DeletePcHandler(integer(member(params, "old_number")), identity);
    return code(0);
}

Json::Value MidiControlCommands::Enable(const Json::Value&)
{
    midi.Enable();
    return Json::Value();
}

Json::Value MidiControlCommands::Disable(const Json::Value&)
{
    midi.Disable();
    return Json::Value();
}

Json::Value MidiControlCommands::SelectChannel(const Json::Value& params)
{
    // The set drops duplicates and sorts: [3, 1, 3] becomes {1, 3}. Parameters that are no array
    // leave it empty, which deselects every channel.
    std::set<int> channels;
    if (params.isArray())
        for (const Json::Value& channel : params)
            channels.insert(integer(channel));
    midi.SelectChannel(channels);
    return Json::Value();
}

Json::Value MidiControlCommands::StartMIDILearn(const Json::Value&)
{
    // Returns at once; a learned controller arrives later through the processor's learn callback.
    midi.startLearn();
    return Json::Value();
}

Json::Value MidiControlCommands::QueryFxAssignments(const Json::Value& params)
{
    const Json::Value& index = member(params, "index");
    return model.serializeQueryFxMidiAssignments(integer(member(index, "section")),
                                                 integer(member(index, "row")));
}

// Searches a copy of the settings, in the order of the member names as text, so "10" comes before
// "9". The outputs are written on a match alone.
bool MidiControlCommands::findFavourite(const Json::Value& params, int& found, Json::Value& identity)
{
    const int favourite = integer(member(member(params, "index"), "favor_id"));
    const int bank = model.getBankIdFromFavorite(favourite);
    const int preset = model.getPresetIdFromFavorite(favourite);
    // Copied by value because the settings are a temporary that is gone after this statement.
    const Json::Value programs = member(midi.get_current_setting(), "program_change");
    if (!programs.isObject())
        return false;
    // Unreadable ids become -2, so an entry without them cannot equal a favourite lookup that gave
    // -1.
    for (const std::string& name : programs.getMemberNames())
        for (const Json::Value& element : JsonInput::member(programs, name))
            if (element.isObject() && text(element, "behavior") == "preset.goto" &&
                integer(member(element, "bank_id"), -2) == bank &&
                integer(member(element, "preset_id"), -2) == preset)
            {
                found = static_cast<int>(std::strtol(name.c_str(), nullptr, 10));
                // The whole stored element is handed out, so a later delete matches it even with
                // extra fields.
                identity = element;
                return true;
            }
    return false;
}

Json::Value MidiControlCommands::QueryPcValueByFavorId(const Json::Value& params)
{
    int found = -1;
    Json::Value identity;
    // Program 0 is a valid answer, so absence is -1.
    return code(findFavourite(params, found, identity) ? found : -1);
}

Json::Value MidiControlCommands::DeletePcValueByFavorId(const Json::Value& params)
{
    int found = -1;
    Json::Value identity;
    if (findFavourite(params, found, identity))
        midi.DeletePcHandler(found, identity);
    return Json::Value();
}

bool MidiControlCommands::bindAutomation(int section, int row, int param, int slot)
{
    if (!model.checkAndSetAutomation(section, row, param, slot))
        return false;
    // An accepted negative slot is not reported, and an empty tellHost is allowed.
    if (slot >= 0 && tellHost)
        tellHost(slot, model.getFirstAutomationValue(slot));
    return true;
}

// A refused binding does not stop the others.
Json::Value MidiControlCommands::UpdateFxAssignments(const Json::Value& params)
{
    const Json::Value& index = member(params, "index");
    const int section = integer(member(index, "section"));
    const int row = integer(member(index, "row"));
    const Json::Value& power = member(params, "power");
    // Power settings are touched only when their field is present, unlike those in the parameter
    // list below.
    if (!member(power, "control_number").isNull())
        model.setupMidi(section, row, kPowerParam, integer(member(power, "control_number")));
    bool ok = true;
    if (!member(power, "automation_parameter").isNull())
        ok = bindAutomation(section, row, kPowerParam, integer(member(power, "automation_parameter")));
    const Json::Value& parameters = member(params, "parameters");
    if (parameters.isArray())
        for (Json::ArrayIndex i = 0; i < parameters.size(); ++i)
        {
            // The position in the list is the param number, so leaving an entry out would shift
            // the later ones. A first entry with controller 20 and slot 3 sets param 0 to these;
            // an empty second entry sets param 1 to 0 and 0.
            const int param = static_cast<int>(i);
            model.setupMidi(section, row, param, integer(member(parameters[i], "control_number"), 0));
            if (!bindAutomation(section, row, param,
                                integer(member(parameters[i], "automation_parameter"), 0)))
                ok = false;
        }
    // -1 says that some binding was refused; the accepted ones stay in place.
    return code(ok ? 0 : -1);
}
