#pragma once

#include <json/json.h>
#include <juce_core/juce_core.h>

#include <string>
#include <vector>

class AmpModel;
class AppModel;
class BlockModel;

// The processor's older preset manager, beside the preset store: the application status file
// (a snapshot of the application model named after the processor identifier), loading and
// saving the project's custom amplifier, module presets (named snapshots of one block of the
// amplifier's chain, one folder per block type), the amplifier and pedal lists with their time
// stamps, the data of amplifier and pedal folders, and which effects the gear configuration
// calls amplifiers.
//
// Message thread only, no lock; getFxAmp alone is also called from the worker thread (its copy
// of "Gear.cfg" is made once, under the thread-safe start of function-local statics). Block ids
// and preset names come from the page: an id or name that names no file is refused, touching
// nothing.
class PresetManager
{
public:
    // A test of one amplifier folder (its full path).
    class AmpsFilterProc
    {
    public:
        virtual ~AmpsFilterProc() = default;
        virtual bool operator()(std::string folderPath) = 0;
    };

    // Reads no file; both stamps start at 1 January 1980, 00:00 local time.
    PresetManager();

    // Virtual operations, in slot order.
    // The status file into the application model; a missing, unreadable or broken file changes
    // nothing.
    virtual void restoreStatus();
    // The application model into the status file, written whole under a temporary name and
    // renamed; false when it could not be written.
    virtual bool saveStatus();
    // The first factory amplifier into the project amplifier, then the bottom bar's defaults. A
    // broken or newer first amplifier is logged and leaves the amplifier empty.
    virtual void loadDefaultAmp();
    // The amplifier model's load result; throws its load errors (AmpModelExceptionType).
    virtual AmpModel* loadAmpWithId(const std::string& id);
    virtual bool saveAmp(const std::string& iconData);
    // The new amplifier's identifier; "" when nothing was written.
    virtual std::string saveAsAmp(const std::string& name, const std::string& iconData);
    // Names of the block type's module presets, in file-system order; [] without a folder.
    virtual Json::Value getLocalPresets(const std::string& blockId);
    // The preset's parameters into the block, keeping its power state and id, and the block
    // named after it. False, nothing changed, when the block is not in the chain or the file is
    // missing or broken.
    virtual bool loadLocalPreset(const std::string& blockId, const std::string& name);
    // The block as a module preset, replacing one of that name, its type's folder made first;
    // false when the block is not in the chain or the file could not be written.
    virtual bool saveLocalPreset(const std::string& blockId, const std::string& name);
    // False, both files untouched, when the new name is taken or the old file is missing.
    virtual bool renameLocalPreset(const std::string& blockId, const std::string& oldName,
                                   const std::string& newName);
    virtual bool deleteLocalPreset(const std::string& blockId, const std::string& name);
    // [{"id", "displayName", "category"}] of the amplifiers without, and with, a user or
    // download marker file.
    virtual Json::Value getFactoryDefaultAmps();
    virtual Json::Value getCustomAmps();
    // [{"id", "displayName", "category": "VEXA Pedal"}]; also rebuilds the pedal id to folder
    // table, so a user copy of a pedal wins over the factory copy.
    virtual Json::Value getLinkDistortion();
    // {"data", "template", "meta"} of that amplifier's folder, each only when its file parses.
    virtual Json::Value getAmpData(const std::string& id);
    // The same three documents of the amplifier being edited, the meta's "displayName" its
    // current "ampName"; {} when its folder's meta file does not parse.
    virtual Json::Value getAmpData();
    virtual Json::Value getDistData(const std::string& id);
    // The active blocks of the amplifier's chain joined by ",", the cabinet as
    // "vexa.cab(<parameter 0>)".
    virtual std::string getActiveBlocks();
    virtual ~PresetManager();

    // True when an amplifier folder (a pedal folder entry) newer than the stamp appeared; the
    // stamp then moves to it.
    bool isAmpsListTimeStampChange();
    bool IsDistPedalListTimeStampChange();
    Json::Value getAmpsIf(AmpsFilterProc& filter);
    Json::Value getDistortionsIf();

    // A gear configuration file, plain or enciphered; null when it is missing or not JSON.
    static Json::Value getGearConfig(const std::string& path);
    // "HTML/Config/GearA.cfg" of the resource folder: {"amps": [{"id", "displayName",
    // "category"}]}.
    static Json::Value getGearAmpConfig();
    // Effect ids whose "Gear.cfg" entry has "StoreCategory" "Amp", in member order; the file is
    // read once per process.
    static std::vector<std::string> getFxAmp();

    // The processor's identifier, which names the status file.
    void setProcessorId(const std::string& id) { processorIdentifier = id; }
    const std::string& processorId() const { return processorIdentifier; }
    // The processor's application model (not owned): its project holds the amplifier being
    // edited, its bottom bar the bottom-bar models.
    void setAppModel(AppModel* model) { applicationModel = model; }
    AppModel* appModel() const { return applicationModel; }

private:
    AmpModel* amp() const;
    // The block of that full id in the amplifier's chain; null (logged with `what`) when there
    // is none.
    BlockModel* blockOf(const std::string& blockId, const char* what) const;

    std::string processorIdentifier;
    AppModel* applicationModel = nullptr;
    juce::Time ampListStamp;
    juce::Time pedalListStamp;
};
