#pragma once

#include "engine/graph/AudioProcessor.h"

#include <string>

namespace cv::vexa
{
// A module block: one registry effect on two channels with index-addressed parameters.
// Sizes of binary and realtime data are in bytes.
class IBlock
{
public:
    using SystemParam = cv::audioprocessor::AudioProcessor::SystemParam;
    using ProcessParam = cv::audioprocessor::AudioProcessor::ProcessParam;

    // A new BlockImpl at the given settings (a SystemParam*, may be null); the caller owns it.
    // Throws std::invalid_argument("invalid fxid") for an identifier the registry lacks.
    static IBlock* createWithId(std::string id, void* systemParam);

    virtual ~IBlock() = default;
    virtual int paramCount() = 0;
    virtual void setParam(int index, float value) = 0;
    virtual float paramValue(int index) = 0;
    virtual std::string getId() = 0;
    virtual std::string paramValueString(int index) = 0;
    virtual bool isActive() = 0;
    virtual void activate() = 0;
    virtual void deactivate() = 0;
    virtual bool isSelected() = 0;
    virtual void select() = 0;
    virtual void unselect() = 0;
    virtual bool getRealtimeData(int id, void* dst, int size) = 0;
    virtual int realtimeDataSize(int id) = 0;
    virtual bool getBinaryData(int id, void* dst, int size) = 0;
    virtual bool getBinaryData(int id, void* dst, int size, int channel) = 0;
    virtual int getBinaryDataSize(int id) = 0;
    virtual int getBinaryDataSize(int id, int channel) = 0;
    virtual bool setBinaryData(int id, void* src, int size) = 0;
    virtual bool setBinaryData(int id, void* src, int size, int channel) = 0;
    // The node operations, so that chain models can drive a block through this interface.
    virtual std::string name() = 0;
    virtual bool Process(ProcessParam* param) noexcept = 0;
    virtual void onSystemParamChanged(const SystemParam& sp) = 0;
};
} // namespace cv::vexa
