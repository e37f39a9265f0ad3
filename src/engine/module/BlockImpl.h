#pragma once

#include "engine/graph/AudioProcessor.h"
#include "engine/graph/ChannelBufferSet.h"
#include "engine/module/IBlock.h"
#include "model/CppLock.h"

#include <atomic>
#include <memory>
#include <string>

namespace DSPLib
{
class MultiChannelFx;
}

namespace cv::vexa
{
// A module block and graph node in one. `lock` is held around every call on the module, its
// processing included, and around the saved output of the spectrum (realtime id 0x10000).
class BlockImpl : public IBlock, public cv::audioprocessor::AudioProcessor
{
public:
    using SystemParam = cv::audioprocessor::AudioProcessor::SystemParam;
    using ProcessParam = cv::audioprocessor::AudioProcessor::ProcessParam;
    static constexpr int kSpectrumId = 0x10000;
    static constexpr int kSpectrumInterval = 11; // blocks between copies of output channel 0

    // sp may be null: the block then keeps the library-wide sample rate as it is.
    BlockImpl(const std::string& id, const SystemParam* sp);
    ~BlockImpl() override;

    int paramCount() override;
    void setParam(int index, float value) override;
    float paramValue(int index) override;
    std::string getId() override { return id; }
    std::string paramValueString(int index) override;
    bool isActive() override { return IsActive(); }
    void activate() override;
    void deactivate() override;
    bool isSelected() override { return selected; }
    void select() override { selected = true; }
    void unselect() override { selected = false; }
    bool getRealtimeData(int id, void* dst, int size) override;
    int realtimeDataSize(int id) override;
    bool getBinaryData(int id, void* dst, int size) override;
    bool getBinaryData(int id, void* dst, int size, int channel) override;
    int getBinaryDataSize(int id) override;
    int getBinaryDataSize(int id, int channel) override;
    bool setBinaryData(int id, void* src, int size) override;
    bool setBinaryData(int id, void* src, int size, int channel) override;

    std::string name() override { return id; }
    bool Process(ProcessParam* param) noexcept override;
    void onSystemParamChanged(const SystemParam& sp) override;

    bool feedsFromGroupInput() const noexcept { return feedFromGroupInput; }

private:
    bool hasChannel(int channel) const noexcept;
    void applyToneMatchingRule(int index, float value);
    void saveOutput(const AutoBuffer& out) noexcept;

    std::unique_ptr<DSPLib::MultiChannelFx> fx;
    std::string id;
    bool selected = false;
    std::atomic<bool> feedFromGroupInput{false};
    cv::audioprocessor::ChannelBufferSet savedOutput; // channel 0 only
    int savedLength = 0;
    int appliedRate = 0; // Hz the module was last set to
    int blockCounter = 0;
    CppLock lock;
};
} // namespace cv::vexa
