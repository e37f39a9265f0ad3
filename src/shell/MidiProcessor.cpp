/*
 * Keeps the MIDI assignments twice: as JSON settings, which are saved, and as a table of behaviour
 * objects, which incoming messages run. LoadSetting fills both from a file, addHandler and
 * deleteHandler change both together, and ProcessMidi reads the table after the lock, learn,
 * enabled and channel checks. Creators must be registered before LoadSetting, since an identity
 * without one gets no behaviour. A recursive mutex guards the shared state, so locked methods can
 * call one another, and behaviours and callbacks run while it is held.
 */
#include "shell/MidiProcessor.h"

#include "model/CVLogWithSrcLocation.h"
#include "model/JsonInput.h"
#include "model/ProductHelper.h"

#include <cstdlib>

namespace
{
using Hold = std::lock_guard<std::recursive_mutex>;

constexpr const char* kControllers = "control_number";
constexpr const char* kPrograms = "program_change";
constexpr const char* kChannels = "listen_channels";
constexpr const char* kEnabled = "enabled";
// Entries 0 to 127 belong to controllers and 128 to 255 to programs: program 5 is entry 133.
constexpr int kFirstProgramEntry = 128;

bool isMidiNumber(long number) noexcept
{
    return number >= 0 && number <= 127;
}

Json::Value allChannels()
{
    Json::Value list(Json::arrayValue);
    for (int channel = 1; channel <= 16; ++channel)
        list.append(channel);
    return list;
}

Json::Value defaults()
{
    Json::Value value(Json::objectValue);
    value[kEnabled] = true;
    value[kChannels] = allChannels();
    value[kControllers] = Json::Value(Json::objectValue);
    value[kPrograms] = Json::Value(Json::objectValue);
    return value;
}

// The leading decimal number of a member name as C's atoi reads it, without its undefined
// overflow: out-of-range names read as a number that no entry has.
long memberNumber(const std::string& name)
{
    return std::strtol(name.c_str(), nullptr, 10);
}

// Effect toggles are stored as "switch." + the effect's name and all made by "switch.fx".
std::string creatorName(const std::string& name, std::string& effect)
{
    // "switch.delay" yields effect "delay" and creator "switch.fx"; a rest starting with "amp" or
    // "ch" keeps its full name. The length test keeps substr(7) within the text.
    if (name.rfind("switch", 0) != 0 || name.size() <= 6)
        return name;
    const std::string rest = name.substr(7);
    if (rest.rfind("amp", 0) == 0 || rest.rfind("ch", 0) == 0)
        return name;
    effect = rest;
    return "switch.fx";
}
} // namespace

MidiProcessor::MidiProcessor()
    : settings(Json::nullValue), clock([] { return juce::Time::currentTimeMillis(); })
{
}

MidiProcessor::~MidiProcessor()
{
    // Writes nothing when no path was ever loaded, as SaveSetting then returns early.
    SaveSetting();
}

void MidiProcessor::setClock(Clock given)
{
    Hold hold(mutex);
    clock = std::move(given);
}

std::int64_t MidiProcessor::nowMs() const
{
    Hold hold(mutex);
    return clock();
}

void MidiProcessor::LoadSetting(const std::string& given)
{
    // Reading and parsing happen before the lock, so a slow disk does not hold up ProcessMidi.
    const std::string text = ProductHelper::dataWithContentsOfFile(given);
    Json::Value parsed;
    // Empty or unparsable text falls back to the defaults in memory; the file itself is left as it
    // is until a save.
    if (text.empty() || !JsonInput::parse(text, parsed, "midi.json"))
        parsed = defaults();
    Hold hold(mutex);
    path = given;
    // Settings and tables are updated under one hold, so ProcessMidi cannot run halfway between.
    settings = std::move(parsed);
    InitCcHandlerTableBySetting();
    InitPcHandlerTableBySetting();
}

void MidiProcessor::ReloadSetting()
{
    // Changes not yet saved are lost, as the file replaces the settings.
    LoadSetting(settingPath());
}

bool MidiProcessor::SaveSetting() const
{
    std::string target;
    Json::Value copy;
    {
        // Copied under the lock and written after it, so file access does not block MIDI handling.
        Hold hold(mutex);
        target = path;
        copy = settings;
    }
    if (target.empty())
        return false;
    if (ProductHelper::writeJsonToFile(copy, target))
        return true;
    CVLogWithSrcLocation(__FILE__, __LINE__, "midi.json not saved: %s kept as it was", target.c_str());
    return false;
}

bool MidiProcessor::RegisterCreateFunction(const std::string& name, Creator creator)
{
    Hold hold(mutex);
    if (!creator || creators.count(name) > 0)
        return false;
    creators.emplace(name, std::move(creator));
    return true;
}

// Creates a behaviour that the caller owns. The creator's argument depends on the name: the
// effect's std::string, two ints for bank and preset, or null. It points at locals, so the creator
// must copy what it keeps. A null result means no creator or an unusable identity.
IBehavior* MidiProcessor::get_behavior_instance(const Json::Value& identity)
{
    std::string name;
    if (identity.isString())
        name = identity.asString();
    else if (identity.isObject())
        name = JsonInput::text(JsonInput::member(identity, "behavior"));
    else
        return nullptr;
    std::string effect;
    name = creatorName(name, effect);
    Hold hold(mutex);
    const auto creator = creators.find(name);
    if (creator == creators.end())
        return nullptr;
    if (name == "switch.fx")
        return creator->second(&effect);
    if (name == "preset.goto")
    {
        // A bare name has no preset to recall.
        if (!identity.isObject())
            return nullptr;
        int ids[2] = {0, 0};
        JsonInput::toInt(JsonInput::member(identity, "bank_id"), ids[0]);
        JsonInput::toInt(JsonInput::member(identity, "preset_id"), ids[1]);
        return creator->second(ids);
    }
    return creator->second(nullptr);
}

bool MidiProcessor::InitCcHandlerTableBySetting()
{
    return rebuildTable(kControllers, 0);
}

bool MidiProcessor::InitPcHandlerTableBySetting()
{
    return rebuildTable(kPrograms, kFirstProgramEntry);
}

// A missing section returns false and leaves the table alone; one that is no object empties its
// 128 entries. LoadSetting holds the lock around this call.
bool MidiProcessor::rebuildTable(const char* member, int first)
{
    const Json::Value& members = JsonInput::member(settings, member);
    if (members.isNull())
        return false;
    std::array<Entry, 128> built;
    if (members.isObject())
        for (const std::string& name : members.getMemberNames())
        {
            const long number = memberNumber(name);
            const Json::Value& list = members[name];
            if (!isMidiNumber(number) || !list.isArray())
                continue;
            for (const Json::Value& identity : list)
                if (IBehavior* made = get_behavior_instance(identity))
                    built[static_cast<std::size_t>(number)].emplace_back(made);
        }
    for (std::size_t k = 0; k < built.size(); ++k)
        table[static_cast<std::size_t>(first) + k] = std::move(built[k]);
    return true;
}

bool MidiProcessor::AddCcHandler(int cc, const Json::Value& identity)
{
    return addHandler(kControllers, cc, 0, identity, false);
}

bool MidiProcessor::AddPcHandler(int pc, const Json::Value& identity)
{
    return addHandler(kPrograms, pc, kFirstProgramEntry, identity, true);
}

// Stores the identity in the settings and puts its behaviour into the table. False means a number
// outside 0 to 127, a duplicate, or, with single, a number already taken.
bool MidiProcessor::addHandler(const char* member, int number, int first, const Json::Value& identity,
                               bool single)
{
    if (!isMidiNumber(number))
        return false;
    Hold hold(mutex);
    if (!settings.isObject())
        settings = Json::Value(Json::objectValue);
    Json::Value& members = settings[member];
    if (!members.isObject())
        members = Json::Value(Json::objectValue);
    Json::Value& list = members[std::to_string(number)];
    if (!list.isArray())
        list = Json::Value(Json::arrayValue);
    // A program holds one assignment, while a controller can hold several different ones: with
    // program 5 taken, another preset for it is refused.
    if (single && !list.empty())
        return false;
    for (const Json::Value& held : list)
        if (held == identity)
            return false;
    // Recorded even when no creator knows the identity, so true does not prove that a behaviour
    // exists.
    list.append(identity);
    if (IBehavior* made = get_behavior_instance(identity))
        table[static_cast<std::size_t>(first + number)].emplace_back(made);
    return true;
}

void MidiProcessor::DeleteCcHandler(int cc, const Json::Value& identity)
{
    deleteHandler(kControllers, cc, 0, identity);
}

void MidiProcessor::DeletePcHandler(int pc, const Json::Value& identity)
{
    deleteHandler(kPrograms, pc, kFirstProgramEntry, identity);
}

// Removes matches from the table and the settings independently: the table compares what a
// behaviour reports as its identity, the settings compare the stored value, so getJsonIdentity
// must return the same JSON.
void MidiProcessor::deleteHandler(const char* member, int number, int first, const Json::Value& identity)
{
    if (!isMidiNumber(number))
        return;
    Hold hold(mutex);
    Entry& entry = table[static_cast<std::size_t>(first + number)];
    std::erase_if(entry, [&](const std::unique_ptr<IBehavior>& held)
                  { return held->getJsonIdentity() == identity; });
    if (!settings.isObject() || !settings[member].isObject())
        return;
    Json::Value& members = settings[member];
    const std::string name = std::to_string(number);
    if (!members.isMember(name))
        return;
    Json::Value kept(Json::arrayValue);
    for (const Json::Value& held : members[name])
        if (!(held == identity))
            kept.append(held);
    if (kept.empty())
        members.removeMember(name);
    else
        members[name] = kept;
}

void MidiProcessor::Enable()
{
    Hold hold(mutex);
    settings[kEnabled] = true;
}

void MidiProcessor::Disable()
{
    Hold hold(mutex);
    settings[kEnabled] = false;
}

// Asking can change the settings: a missing flag is written as true, while a value that toBool
// cannot read counts as disabled.
bool MidiProcessor::is_enabled()
{
    Hold hold(mutex);
    if (!settings.isObject())
        settings = Json::Value(Json::objectValue);
    if (!settings.isMember(kEnabled))
        settings[kEnabled] = true;
    bool enabled = false;
    return JsonInput::toBool(settings[kEnabled], enabled) && enabled;
}

bool MidiProcessor::check_channel(int channel) const
{
    Hold hold(mutex);
    return channelListed(channel);
}

// Takes no lock; callers hold it. Channels count from 1 to 16, as in JUCE, which gives 0 for a
// message without a channel.
bool MidiProcessor::channelListed(int channel) const
{
    const Json::Value& list = JsonInput::member(settings, kChannels);
    if (!list.isArray())
        return false;
    for (const Json::Value& listed : list)
    {
        int number = 0;
        if (JsonInput::toInt(listed, number) && number == channel)
            return true;
    }
    return false;
}

void MidiProcessor::SelectChannel(const std::set<int>& channels)
{
    Hold hold(mutex);
    Json::Value list(Json::arrayValue);
    for (const int channel : channels)
    {
        if (channel < 1 || channel > 16)
            break;
        list.append(channel);
    }
    settings[kChannels] = list;
}

bool MidiProcessor::EnableChannel(int channel)
{
    if (channel < 1 || channel > 16)
        return false;
    Hold hold(mutex);
    if (channelListed(channel))
        return true;
    Json::Value& list = settings[kChannels];
    if (!list.isArray())
        list = Json::Value(Json::arrayValue);
    list.append(channel);
    return true;
}

bool MidiProcessor::DisableChannel(int channel)
{
    if (channel < 1 || channel > 16)
        return false;
    Hold hold(mutex);
    // Rebuilding the list removes repeated entries of the channel too; true is returned even if it
    // was not listed.
    Json::Value kept(Json::arrayValue);
    for (const Json::Value& listed : JsonInput::member(settings, kChannels))
    {
        int number = 0;
        if (!JsonInput::toInt(listed, number) || number != channel)
            kept.append(listed);
    }
    settings[kChannels] = kept;
    return true;
}

void MidiProcessor::EnableAllChannel()
{
    Hold hold(mutex);
    settings[kChannels] = allChannels();
}

void MidiProcessor::DisableAllChannel()
{
    Hold hold(mutex);
    settings[kChannels] = Json::Value(Json::arrayValue);
}

void MidiProcessor::set_lock_mode(bool locked)
{
    // The start time is stored before the flag, so a ProcessMidi that sees the new flag finds its
    // time set.
    if (locked)
        lockStart.store(nowMs());
    lockFlag.store(locked);
}

void MidiProcessor::ProcessMidi(const juce::MidiBuffer& midi)
{
    Hold hold(mutex);
    const std::int64_t now = clock();
    // While locked, whole buffers are discarded; the first one at least kLockMs after the start
    // lifts the lock and is processed.
    if (lockFlag.load())
    {
        if (now - lockStart.load() < kLockMs)
            return;
        lockFlag.store(false);
    }
    const bool enabled = is_enabled();
    for (const auto event : midi)
    {
        const juce::MidiMessage message = event.getMessage();
        // Read for each event because learning can start during the loop. The start may then lie
        // after now, and the negative difference still counts as inside the window.
        const std::int64_t learning = learnStart.load();
        // 0 stands for no learning. The window comes before the enabled check, so learning works
        // while MIDI is disabled, and notes or programs inside it are swallowed.
        if (learning != 0 && now - learning <= kLearnWindowMs)
        {
            if (learnCallback && message.isController())
                learnCallback(message);
            continue;
        }
        if (!enabled)
            return;
        if (!message.isSysEx() && channelListed(message.getChannel()))
            handleEvent(message);
    }
}

void MidiProcessor::handleEvent(const juce::MidiMessage& message)
{
    if (message.isController())
    {
        const int number = message.getControllerNumber();
        // The behaviours share this int through the pointer, so one that writes it changes what
        // the next sees; the callback reads the message afresh.
        int value = message.getControllerValue();
        // A behaviour must not add to or delete from the entry being walked, as that would
        // invalidate the loop.
        for (const auto& behaviour : table[static_cast<std::size_t>(number)])
            behaviour->Do(&value);
        if (controllerCallback)
            controllerCallback(number, message.getControllerValue());
    }
    else if (message.isProgramChange())
    {
        for (const auto& behaviour :
             table[static_cast<std::size_t>(kFirstProgramEntry + message.getProgramChangeNumber())])
            behaviour->Do(nullptr);
    }
}

Json::Value MidiProcessor::get_current_setting() const
{
    Hold hold(mutex);
    return settings;
}

std::string MidiProcessor::settingPath() const
{
    Hold hold(mutex);
    return path;
}

void MidiProcessor::setLearnCallback(LearnCallback callback)
{
    Hold hold(mutex);
    learnCallback = std::move(callback);
}

void MidiProcessor::setControllerCallback(ControllerCallback callback)
{
    Hold hold(mutex);
    controllerCallback = std::move(callback);
}

void MidiProcessor::startLearn()
{
    learnStart.store(nowMs());
}

juce::Time MidiProcessor::getCurrentMIDISettingFileTimeStamp() const
{
    const juce::File file(juce::String::fromUTF8(settingPath().c_str()));
    // A missing file gives the default time, so two checks without a file compare equal.
    return file.existsAsFile() ? file.getLastModificationTime() : juce::Time();
}

void MidiProcessor::setMIDISettingFileTimeStamp()
{
    fileStamp = getCurrentMIDISettingFileTimeStamp();
}

bool MidiProcessor::validateMIDISettingFileTimeStamp() const
{
    return fileStamp == getCurrentMIDISettingFileTimeStamp();
}

std::vector<std::string> MidiProcessor::behaviourNames(int entry) const
{
    std::vector<std::string> names;
    if (entry < 0 || entry >= kEntries)
        return names;
    Hold hold(mutex);
    for (const auto& behaviour : table[static_cast<std::size_t>(entry)])
        names.push_back(behaviour->name());
    return names;
}
