#pragma once

#include "engine/module/ISigPath.h"
#include "model/CVCollection.h"
#include "model/CVModel.h"

#include <string>

class BlockModel;

// The chain of a custom amplifier or pedal: "blocks", a collection of BlockModels whose
// insertions, removals and exchanges are mirrored into the bound engine chain (never owned).
// Message thread; an engine chain's edits wait for the audio block in progress. Destroying the
// model takes its module blocks out of the bound chain first, so that chain must outlive the
// model or be unbound (setCore(nullptr)) before it goes.
class SigPathModel : public CVModel
{
public:
    SigPathModel() = default;

    // Virtual operations, in slot order.
    CVPropertyMap defaults() override;
    ~SigPathModel() override;
    std::string description() override;
    void init() override;
    void deserializeJson(const Json::Value& json) override;
    Json::Value serializeToJson() const override;

    cv::vexa::ISigPath* core() const { return sigPathCore; }
    // Binds another chain; blocks already in "blocks" are neither moved into it nor out of the
    // old one, so owners bind before the first block is added.
    void setCore(cv::vexa::ISigPath* core);

    CVCollection* blocks() const;
    int blockCount() const;
    BlockModel* block(const std::string& id) const;
    BlockModel* nthBlock(int i) const;
    // Positions outside the chain are refused (logged).
    void exchangeBlocks(int i, int j);

private:
    class AmpBlockFactory;
    class PedalBlockFactory;

    void observeBlocks();
    void readChain(const Json::Value& json);
    void selectFirstSelectedBlock();
    void takeCoresOutOfChain();

    cv::vexa::ISigPath* sigPathCore = nullptr;
    bool rebuilding = false;
};
