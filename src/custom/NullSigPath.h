#pragma once

#include "engine/module/ISigPath.h"

// The chain a chain model is bound to until its owner gives it a real one: it holds nothing
// and ignores every edit. One instance serves every model.
class NullSigPath final : public cv::vexa::ISigPath
{
public:
    static NullSigPath& shared();

    int blockCount() override { return 0; }
    cv::vexa::IBlock* getBlock(int) override { return nullptr; }
    void addBlock(cv::vexa::IBlock*, int) override {}
    void removeBlock(int) override {}
    void exchangeBlock(int, int) override {}
};
