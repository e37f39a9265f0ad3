#pragma once

#include "engine/module/IBlock.h"
#include "engine/services/ICustomModuleModel.h"
#include "model/CVModel.h"

#include <atomic>
#include <map>
#include <string>

// One block of a custom amplifier's or pedal's chain, bound to the module block it owns.
// "isActive" and the parameter properties ("#" and the index) read and write that module
// block directly; the stored parameter value only feeds the change event.
//
// Threads: message thread; parameter writes also come from the worker thread and reach the
// module block, which locks itself, without a lock here.
class BlockModel : public CVModel, public ICustomModuleModel
{
public:
    // Pedal block identifiers and the stage modules they run.
    static const std::map<std::string, std::string> blockMappingTable;
    // Hz at which new module blocks start; existing ones follow their chain's settings.
    static std::atomic<float> _initSampleRate;

    // A new block of a custom amplifier (pedal) running the module `id` names, or null when
    // no such module exists. The model keeps `id` as given.
    static BlockModel* createBlockWithId(const std::string& id);
    static BlockModel* createDistortionBlockWithId(const std::string& id);
    static void setInitSampleRate(float sampleRate);
    // The module that a block identifier runs: the number stripped, and for a pedal mapped
    // through blockMappingTable.
    static std::string moduleIdentifier(const std::string& id, bool pedal);

    BlockModel() = default;

    // Virtual operations, in slot order.
    CVPropertyMap defaults() override;
    ~BlockModel() override;
    std::string description() override;
    void init() override;
    std::shared_ptr<CVVariant> get(std::string path) const override;
    void deserializeJson(const Json::Value& json) override;
    Json::Value serializeToJson() const override;
    void _innerSet(std::string name, std::shared_ptr<CVVariant> oldValue,
                   std::shared_ptr<CVVariant> newValue) override;
    virtual void setCore(cv::vexa::IBlock* core);
    virtual bool ownCore();

    cv::vexa::IBlock* core() const { return blockCore; }

    bool isActive() const;
    void activate();
    void deactivate();
    bool isSelected() const;
    void select();
    void unselect();

    void setParamValueTo(float value, int index);
    static std::string propertyNameForParamIndex(int index);
    int paramCount() const;
    float paramValueForIndex(int index) const;
    std::string paramValueString(int index) override;
    std::string paramValueStringForIndex(int index);

    bool realtimeDataOfIndex(int kind, void* buffer, unsigned bytes);
    int realtimeDataSizeOfIndex(int kind);
    bool binaryDataOfIndex(int kind, void* buffer, unsigned bytes);
    void binaryDataOfIndex(int kind, void* buffer, unsigned bytes, int channel) override;
    int binaryDataSizeOfIndex(int kind);
    int binaryDataSizeOfIndex(int kind, int channel) override;
    bool setBinaryDataOfIndex(int kind, void* data, unsigned bytes);
    bool setBinaryDataOfIndex(int kind, void* data, unsigned bytes, int channel);

    std::shared_ptr<CVVariant> property(const std::string& name) override;

private:
    static BlockModel* create(const std::string& id, bool pedal);
    // "#n" gives n; false for any other name.
    static bool parameterIndexOf(const std::string& name, long long& index);

    void serializeParams(Json::Value& json) const;
    void appendBinary(Json::Value& params, int id) const;
    void readToneMatching(const Json::Value& params);
    void readIRLoader(const Json::Value& json, const Json::Value& params);
    void readParam(const Json::Value& element);
    // Installs the numbers of `values` as binary item 0 of channel 0; false when it is not an
    // array of numbers.
    bool setBinaryFromJson(const Json::Value& values);

    cv::vexa::IBlock* blockCore = nullptr;
    bool ownsCore = false;
};
