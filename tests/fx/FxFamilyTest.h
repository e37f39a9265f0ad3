#pragma once

#include "support/FxTestSupport.h"

#include "dsp/LibCommon.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Base of the effect-family tests: makes switched-on registry effects and puts the library's
// sample rate back afterwards.
class FxFamilyTest : public ::testing::Test
{
protected:
    static constexpr int kBlock = 256;

    void TearDown() override { LibCommon::sampleRate = 44100.0f; }

    // A registry effect made at `rate` (the library's rate set first), switched on, fades over.
    static std::unique_ptr<vexa::test::FxHarness> started(const std::string& id, float rate, int channels = 2)
    {
        LibCommon::sampleRate = rate;
        auto fx = std::make_unique<vexa::test::FxHarness>(id, rate, channels);
        fx->powerOn(true, kBlock);
        return fx;
    }
};
