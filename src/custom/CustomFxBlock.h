#pragma once

#include "engine/block/CFx.h"
#include "engine/module/SigPathImpl.h"
#include "model/CVModel.h"

#include <json/json.h>

#include <string>

// What a custom amplifier block and a custom pedal block share: an effect block of the signal
// path with no registry effect, owning its own engine chain and the model (AmpModel or
// DistortionModel) whose chain model is bound to that chain, so loading the model builds the
// chain. The parameters are the controls of the model's front panel. `Interface` is the
// engine's view of the block (IVexaAmpBlock or IVexaDistBlock).
//
// Threads: Process on the audio thread takes only the chain's group lock (held while the chain
// runs and by the chain model's insertions, removals and exchanges); parameter changes come from
// the message and worker threads and reach the module blocks through the model without a lock;
// the metadata cache and the background address belong to the message thread.
template <class Model, class Interface> class CustomFxBlock : public CFx, public Interface
{
public:
    explicit CustomFxBlock(const IFxDescriptor& descriptor);
    // Stops the chain (waiting for the block in progress) before the model takes its module
    // blocks out of it and releases them.
    ~CustomFxBlock() override;

    // Audio thread: false, buffers untouched, while the block is off or its chain is empty.
    bool Process(ProcessParam* p) noexcept override;
    void onSystemParamChanged(const SystemParam& sp) override;
    void setSampleRate(double rate) override;
    int channels() override;
    void setChannels(int n) override;
    int getNumParameters() override;
    float getParameter(int i) override;
    std::wstring getParameterText(int i) override;
    void setParameter(int i, float x) override;
    // Stores sp as the chain's own settings and hands them to every module block.
    virtual void setSystemParam(const SystemParam& sp);

    CVModel& model() override { return customModel; }
    CVModel& panel() override;
    // The parsed "meta.json" of the model's folder: read until a read succeeds, then kept for
    // the block's life; null while it is missing or does not parse.
    Json::Value getMetaData() override;
    void setMetaData(Json::Value& meta) override;
    std::string iconOfModelWithId(const std::string& id) override;
    std::string createIconData() override;
    std::string getBackgroundImgPath() override;
    std::string backgroundURL() override { return backgroundImageUrl; }
    void setBackgroundURL(const std::string& url) override { backgroundImageUrl = url; }

    Model& customModelOf() { return customModel; }
    cv::vexa::SigPathImpl& chainOf() { return chain; }

protected:
    // The model's identifier ("ampId"); "" before a load.
    std::string modelId() const;

    cv::vexa::SigPathImpl chain;
    Model customModel;
    Json::Value metaData;
    std::string backgroundImageUrl;
};
