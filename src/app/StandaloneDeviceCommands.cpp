/*
 * Answers the page's requests to list and change the standalone window's audio and MIDI devices.
 * table pairs each command name with its function. The audio setup commands go through apply,
 * which edits a copy of the running setup, hands it to JUCE and keeps the error in
 * g_last_device_error. Device type and MIDI changes use changeType and enableMidiInput instead,
 * and their outcome goes only into the answer. getDeviceInfo reports the choices, the running
 * setup and the last setup error together.
 */
#include "app/StandaloneDeviceCommands.h"

#include "app/AppGlobals.h"
#include "bridge/CommandParams.h"
#include "model/JsonInput.h"
#include "model/JuceText.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>

namespace
{
using Setup = juce::AudioDeviceManager::AudioDeviceSetup;

std::string textOf(const Json::Value& params, const char* name)
{
    return CommandParams::asString(JsonInput::member(params, name));
}

// Replaces the whole result, so nothing written to it earlier survives. An empty error text is how
// success is answered.
void answerError(Json::Value& result, const juce::String& error)
{
    result = Json::Value(Json::objectValue);
    result["error"] = error.toStdString();
}

// One field of a copy of the current setup changed, applied as the user's choice.
void apply(Json::Value& result, const std::function<void(Setup&)>& change)
{
    if (auto* manager = g_device_manager)
    {
        Setup setup = manager->getAudioDeviceSetup();
        change(setup);
        // JUCE returns an empty text on success, so a good change also clears an earlier error.
        // The true marks the setup as chosen by the user, which lets createStateXml include it
        // when the window stores its settings.
        g_last_device_error = manager->setAudioDeviceSetup(setup, true);
    }
    answerError(result, g_last_device_error);
}

void setChannel(const Json::Value& params, Json::Value& result, bool input)
{
    const int index = JsonInput::member(params, "ChannelIndex").asInt();
    const bool enable = JsonInput::member(params, "Enable").asBool();
    // Indexes 0 to 255 pass; 256 is refused before the setup or the last device error is touched.
    if (index < 0 || index >= StandaloneDeviceCommands::kMaxChannels)
    {
        answerError(result, "Channel index out of range: " + juce::String(index));
        return;
    }
    // The default flag has to go off together with the bit change: while it is on, JUCE fills in
    // its own default channels and the changed bit would be lost.
    apply(result,
          [&](Setup& setup)
          {
              (input ? setup.inputChannels : setup.outputChannels).setBit(index, enable);
              (input ? setup.useDefaultInputChannels : setup.useDefaultOutputChannels) = false;
          });
}

// The texts as a JSON array; null when there are none.
Json::Value listOf(const juce::StringArray& texts)
{
    Json::Value list;
    for (const juce::String& text : texts)
        list.append(text.toStdString());
    return list;
}

// Pairs name i with bit i of active; a bit above the highest one set reads as false. The list
// stays null when there are no names.
Json::Value channelsOf(const juce::StringArray& names, const juce::BigInteger& active, const char* key)
{
    Json::Value list;
    for (int i = 0; i < names.size(); ++i)
    {
        Json::Value channel;
        channel[key] = names[i].toStdString();
        channel["Enable"] = active[i];
        list.append(channel);
    }
    return list;
}

Json::Value midiInputsOf(const juce::AudioDeviceManager& manager)
{
    Json::Value list;
    for (const juce::MidiDeviceInfo& device : juce::MidiInput::getAvailableDevices())
    {
        Json::Value entry;
        entry["DeviceName"] = device.name.toStdString();
        // The page sees the device's name, but JUCE keeps the enabled state by identifier.
        entry["Enable"] = manager.isMidiInputDeviceEnabled(device.identifier);
        list.append(entry);
    }
    return list;
}

// Rates, buffer sizes and channels come from the open device, whichever type it belongs to, so
// they are the same in each type's entry. Without an open device those keys are left out, while
// names and MIDI inputs are still listed.
Json::Value typeInfo(juce::AudioIODeviceType& type, juce::AudioIODevice* device, const Json::Value& midi)
{
    Json::Value entry;
    entry["name"] = type.getTypeName().toStdString();
    // JUCE needs a scan before the device names can be asked for.
    type.scanForDevices();
    entry["inputs"] = listOf(type.getDeviceNames(true));
    entry["outputs"] = listOf(type.getDeviceNames(false));
    if (device != nullptr)
    {
        Json::Value rates;
        for (double rate : device->getAvailableSampleRates())
            rates.append(rate);
        entry["sampleRate"] = rates;
        Json::Value sizes;
        for (int size : device->getAvailableBufferSizes())
            sizes.append(size);
        entry["bufferSize"] = sizes;
    }
    entry["InputMidi"] = midi;
    if (device != nullptr)
    {
        entry["InputChannels"] =
            channelsOf(device->getInputChannelNames(), device->getActiveInputChannels(), "ChannelName");
        entry["OutputChannels"] =
            channelsOf(device->getOutputChannelNames(), device->getActiveOutputChannels(), "ChannelName");
    }
    return entry;
}

Json::Value currentOf(juce::AudioDeviceManager& manager)
{
    const Setup setup = manager.getAudioDeviceSetup();
    Json::Value current;
    current["AudioDeviceType"] = manager.getCurrentAudioDeviceType().toStdString();
    current["outputDeviceName"] = setup.outputDeviceName.toStdString();
    current["inputDeviceName"] = setup.inputDeviceName.toStdString();
    current["sampleRate"] = setup.sampleRate;
    current["bufferSize"] = setup.bufferSize;
    // Packs bits 0 to 30 into one number: channels 0 and 1 on give 1 + 2 = 3. Channels from 31 up
    // do not show in it, although setChannel accepts them.
    current["inputChannels"] = setup.inputChannels.getBitRangeAsInt(0, 31);
    current["useDefaultInputChannels"] = setup.useDefaultInputChannels;
    current["outputChannels"] = setup.outputChannels.getBitRangeAsInt(0, 31);
    current["useDefaultOutputChannels"] = setup.useDefaultOutputChannels;
    return current;
}

// "" when the manager now runs `type`; else why not.
juce::String changeType(juce::AudioDeviceManager& manager, const juce::String& type)
{
    // JUCE passes over an unknown type without reporting it, so the name is looked up first.
    bool known = false;
    for (auto* available : manager.getAvailableDeviceTypes())
        known = known || available->getTypeName() == type;
    if (!known)
        return "Unknown audio device type: " + type;
    manager.setCurrentAudioDeviceType(type, true);
    // The setter returns nothing, so the outcome is read back. The type can have changed without a
    // device opening, hence both tests.
    if (manager.getCurrentAudioDeviceType() != type || manager.getCurrentAudioDevice() == nullptr)
        return "No audio device of the type " + type + " could be opened";
    return {};
}

// "" when the input is now as asked; else why not.
juce::String enableMidiInput(juce::AudioDeviceManager& manager, const juce::String& name, bool enable)
{
    // The first device with exactly this name decides; a second one of the same name is not
    // reached.
    for (const juce::MidiDeviceInfo& device : juce::MidiInput::getAvailableDevices())
    {
        if (device.name != name)
            continue;
        manager.setMidiInputDeviceEnabled(device.identifier, enable);
        // Enabling can fail without a return value, for example when the input cannot be opened,
        // so the state is read back and compared with the request.
        if (manager.isMidiInputDeviceEnabled(device.identifier) != enable)
            return "The MIDI input could not be opened: " + name;
        return {};
    }
    return "Unknown MIDI input device: " + name;
}
} // namespace

// The list is built on the first call and lives as long as the program, so the returned reference
// stays valid. The last field is false for getDeviceInfo alone, the one command here that only
// reads.
const std::vector<StandaloneDeviceCommands::Entry>& StandaloneDeviceCommands::table()
{
    static const std::vector<Entry> entries = {
        {"Standalone.getDeviceInfo", &getDeviceInfo, false},
        {"Standalone.SetDeviceType", &setDeviceType, true},
        {"Standalone.SetInputDevice", &setInputDevice, true},
        {"Standalone.SetOutputDevice", &setOutputDevice, true},
        {"Standalone.SetInputDeviceChannel", &setInputDeviceChannel, true},
        {"Standalone.SetOutputDeviceChannel", &setOutputDeviceChannel, true},
        {"Standalone.SetDeviceSampleRate", &setDeviceSampleRate, true},
        {"Standalone.SetDeviceBufferSize", &setDeviceBufferSize, true},
        {"Standalone.SetInputMidiDevice", &setInputMidiDevice, true},
        {"Standalone.PlayTestSound", &playTestSound, true},
    };
    return entries;
}

void StandaloneDeviceCommands::getDeviceInfo(const Json::Value&, Json::Value& result)
{
    auto* manager = g_device_manager;
    // Without a manager the result stays as the caller passed it, with no "error" key.
    if (manager == nullptr)
        return;
    auto* device = manager->getCurrentAudioDevice();
    // MIDI inputs do not depend on the audio type, so they are listed once and copied into each
    // entry.
    const Json::Value midi = midiInputsOf(*manager);
    Json::Value options;
    for (auto* type : manager->getAvailableDeviceTypes())
        options.append(typeInfo(*type, device, midi));
    result = Json::Value(Json::objectValue);
    result["options"] = options;
    result["current"] = currentOf(*manager);
    result["error"] = g_last_device_error.toStdString();
}

void StandaloneDeviceCommands::setDeviceType(const Json::Value& params, Json::Value& result)
{
    const juce::String type = toJuceString(textOf(params, "type"));
    // The outcome is this command's alone: the last setup error stays as it is.
    answerError(result,
                g_device_manager != nullptr ? changeType(*g_device_manager, type) : g_last_device_error);
}

void StandaloneDeviceCommands::setInputDevice(const Json::Value& params, Json::Value& result)
{
    // The name is not checked here: a device that JUCE cannot find or open comes back as the error
    // text. The lambda may hold the local name by reference because apply runs it before
    // returning.
    const juce::String name = toJuceString(textOf(params, "name"));
    apply(result, [&](Setup& setup) { setup.inputDeviceName = name; });
}

void StandaloneDeviceCommands::setOutputDevice(const Json::Value& params, Json::Value& result)
{
    const juce::String name = toJuceString(textOf(params, "name"));
    apply(result, [&](Setup& setup) { setup.outputDeviceName = name; });
}

void StandaloneDeviceCommands::setInputDeviceChannel(const Json::Value& params, Json::Value& result)
{
    setChannel(params, result, true);
}

void StandaloneDeviceCommands::setOutputDeviceChannel(const Json::Value& params, Json::Value& result)
{
    setChannel(params, result, false);
}

void StandaloneDeviceCommands::setDeviceSampleRate(const Json::Value& params, Json::Value& result)
{
    // JUCE takes a 0 as no preference and picks a rate itself.
    const double rate = JsonInput::member(params, "sampleRate").asDouble();
    apply(result, [&](Setup& setup) { setup.sampleRate = rate; });
}

void StandaloneDeviceCommands::setDeviceBufferSize(const Json::Value& params, Json::Value& result)
{
    // As with the rate, 0 leaves the choice to JUCE.
    const int size = JsonInput::member(params, "bufferSize").asInt();
    apply(result, [&](Setup& setup) { setup.bufferSize = size; });
}

void StandaloneDeviceCommands::setInputMidiDevice(const Json::Value& params, Json::Value& result)
{
    const juce::String name = toJuceString(textOf(params, "DeviceName"));
    const bool enable = JsonInput::member(params, "Enable").asBool();
    // Answers this command's own outcome rather than an earlier audio error.
    answerError(result, g_device_manager != nullptr ? enableMidiInput(*g_device_manager, name, enable)
                                                    : g_last_device_error);
}

// Leaves the result untouched, so the caller gets no word on whether a sound was played.
void StandaloneDeviceCommands::playTestSound(const Json::Value&, Json::Value&)
{
    if (g_device_manager != nullptr)
        g_device_manager->playTestSound();
}
