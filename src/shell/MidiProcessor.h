#pragma once

#include "shell/IBehavior.h"

#include <json/json.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// Turns controllers and program changes into behaviours, keeps the assignments, the channel
// filter and the enabled flag in "midi.json", and opens a learn window in which the next
// controller goes to the page instead.
//
// Threads: ProcessMidi runs on the worker, everything else on the message thread. One lock
// guards the settings value, the tables and the callbacks; ProcessMidi holds it for a whole
// buffer, so a controller never sees an entry being changed and no behaviour is deleted while
// its Do runs. Callbacks and behaviours run under it (it is recursive, so they may read the
// settings).
class MidiProcessor
{
public:
    using Creator = std::function<IBehavior*(void*)>;
    using LearnCallback = std::function<void(const juce::MidiMessage&)>;
    using ControllerCallback = std::function<void(int, int)>;
    using Clock = std::function<std::int64_t()>;

    static constexpr std::int64_t kLearnWindowMs = 5000;
    static constexpr std::int64_t kLockMs = 2001;
    static constexpr int kEntries = 256; // controllers 0 to 127, then programs

    MidiProcessor();
    // Saves the settings, then deletes every instance.
    ~MidiProcessor();
    MidiProcessor(const MidiProcessor&) = delete;
    MidiProcessor& operator=(const MidiProcessor&) = delete;

    // Milliseconds; the system's clock unless a test gives another.
    void setClock(Clock clock);
    std::int64_t nowMs() const;

    void LoadSetting(const std::string& path);
    void ReloadSetting();
    // False, logged, when the path is empty or the file could not be replaced (the old one
    // stays).
    bool SaveSetting() const;
    bool RegisterCreateFunction(const std::string& name, Creator creator);
    IBehavior* get_behavior_instance(const Json::Value& identity);

    bool AddCcHandler(int cc, const Json::Value& identity);
    bool AddPcHandler(int pc, const Json::Value& identity);
    void DeleteCcHandler(int cc, const Json::Value& identity);
    void DeletePcHandler(int pc, const Json::Value& identity);

    void Enable();
    void Disable();
    bool is_enabled();
    bool check_channel(int channel) const;
    void SelectChannel(const std::set<int>& channels);
    bool EnableChannel(int channel);
    bool DisableChannel(int channel);
    void EnableAllChannel();
    void DisableAllChannel();

    void set_lock_mode(bool locked);
    void ProcessMidi(const juce::MidiBuffer& midi);

    // A copy: the worker may change the value (is_enabled) while the caller reads it.
    Json::Value get_current_setting() const;
    std::string settingPath() const;

    void setLearnCallback(LearnCallback callback);
    void setControllerCallback(ControllerCallback callback);
    // Opens the learn window now; 0 closes it.
    void startLearn();
    void setLearnStartTime(std::int64_t ms) noexcept { learnStart.store(ms); }
    std::int64_t learnStartTime() const noexcept { return learnStart.load(); }

    juce::Time getCurrentMIDISettingFileTimeStamp() const;
    void setMIDISettingFileTimeStamp();
    bool validateMIDISettingFileTimeStamp() const;

    // Behaviours bound to one entry (tests).
    std::vector<std::string> behaviourNames(int entry) const;

private:
    using Entry = std::vector<std::unique_ptr<IBehavior>>;
    using Table = std::array<Entry, kEntries>;

    bool InitCcHandlerTableBySetting();
    bool InitPcHandlerTableBySetting();
    bool rebuildTable(const char* member, int first);
    bool addHandler(const char* member, int number, int first, const Json::Value& identity, bool single);
    void deleteHandler(const char* member, int number, int first, const Json::Value& identity);
    void handleEvent(const juce::MidiMessage& message);
    bool channelListed(int channel) const;

    mutable std::recursive_mutex mutex;
    Json::Value settings;
    std::string path;
    Table table;
    std::map<std::string, Creator> creators;
    LearnCallback learnCallback;
    ControllerCallback controllerCallback;
    Clock clock;
    std::atomic<std::int64_t> learnStart{0};
    std::atomic<bool> lockFlag{false};
    std::atomic<std::int64_t> lockStart{0};
    juce::Time fileStamp;
};
