#pragma once

#include <json/json.h>

#include <vector>

// The page's "Standalone." commands of the editor's second table: the standalone window's audio
// and MIDI devices through g_device_manager. Without a manager (no standalone window) they do
// nothing and answer the last device error. A setup change is applied as the user's choice and
// its error kept in g_last_device_error. Message thread.
class StandaloneDeviceCommands
{
public:
    using Command = void (*)(const Json::Value& params, Json::Value& result);
    struct Entry
    {
        const char* name;
        Command command;
        bool messageThread;
    };
    // The commands by their full names, in the table's order.
    static const std::vector<Entry>& table();

    // Channel bits beyond this are refused rather than grown into a huge set.
    static constexpr int kMaxChannels = 256;

    static void getDeviceInfo(const Json::Value& params, Json::Value& result);
    static void setDeviceType(const Json::Value& params, Json::Value& result);
    static void setInputDevice(const Json::Value& params, Json::Value& result);
    static void setOutputDevice(const Json::Value& params, Json::Value& result);
    static void setInputDeviceChannel(const Json::Value& params, Json::Value& result);
    static void setOutputDeviceChannel(const Json::Value& params, Json::Value& result);
    static void setDeviceSampleRate(const Json::Value& params, Json::Value& result);
    static void setDeviceBufferSize(const Json::Value& params, Json::Value& result);
    static void setInputMidiDevice(const Json::Value& params, Json::Value& result);
    static void playTestSound(const Json::Value& params, Json::Value& result);
};
