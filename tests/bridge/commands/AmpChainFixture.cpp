/*
 * Builds a small effect chain out of fake cores, so that command tests can run without the real
 * engine. SetUp() fills the chain and gives it to the editor; run() and runJson() then send
 * commands through the dispatcher, and the fakes count writes and return fixed readings.
 */
#include "commands/AmpChainFixture.h"

#include "LogCapture.h"
#include "custom/BlockModel.h"
#include "dsp/AutoBuffer.h"
#include "model/CVValue.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace vexa::test
{
namespace
{
constexpr float kMinusInfinity = -std::numeric_limits<float>::infinity();
const float kMeterValues[] = {kMinusInfinity, -6.0f};
const float kLevelValues[] = {0.5f, 0.25f};
} // namespace

void FakeCore::setParam(int index, float value)
{
    // Counted before the range check, so a write to a bad index is still seen although it changes
    // no value.
    ++sets;
    if (index >= 0 && index < paramCount())
        values[static_cast<size_t>(index)] = value;
}

float FakeCore::paramValue(int index)
{
    return index >= 0 && index < paramCount() ? values[static_cast<size_t>(index)] : 0.0f;
}

bool FakeCore::getRealtimeData(int kind, void* dst, int size)
{
    // For this kind dst must point to an AutoBuffer, which is resized here; the other kinds copy
    // raw floats into it.
    if (kind == 0x10000)
    {
        float* bins = static_cast<AutoBuffer*>(dst)->resizeTo(3);
        bins[0] = kMinusInfinity;
        bins[1] = -20.0f;
        bins[2] = 0.0f;
        return true;
    }
    const float* from = kind == kMeter ? kMeterValues : kind == kLevels ? kLevelValues : nullptr;
    if (from == nullptr || dst == nullptr)
        return false;
    // Sizes are in bytes: both tables hold 8, so a size of 4 copies only the first float and a
    // size of 100 still copies 8.
    std::memcpy(dst, from, static_cast<size_t>(std::min(size, realtimeDataSize(kind))));
    return true;
}

int FakeCore::realtimeDataSize(int kind)
{
    return kind == kMeter || kind == kLevels ? 2 * static_cast<int>(sizeof(float)) : 0;
}

void AmpChainFixture::SetUp()
{
    chain.init();
    editor.chain = &chain;
    preamp = add("vexa.preamp", 3);
    add("vexa.empty", 0);
    add("vexa.meter", 2);
    // Takes the log lines written while the chain was built, so that they do not mix with those of
    // the test.
    LogCapture::instance().take();
}

FakeCore* AmpChainFixture::add(const std::string& id, int params)
{
    auto block = std::make_unique<BlockModel>();
    block->init();
    block->set("id", __CVValue__(id));
    block->set("name", __CVValue__(id + " block"));
    auto* core = new FakeCore(params);
    block->setCore(core);
    // release() gives up the block to the chain's list; the returned core is a borrowed pointer
    // for the tests to inspect.
    chain.blocks()->add(__CVValue__(static_cast<CVModel*>(block.release())));
    return core;
}

std::string AmpChainFixture::run(const std::string& cmd, const std::string& text)
{
    return dispatcher.executeNativeCommand(cmd, text);
}

Json::Value AmpChainFixture::runJson(const std::string& cmd, const std::string& text)
{
    Json::Value out;
    Json::Reader().parse(run(cmd, text), out);
    return out;
}
} // namespace vexa::test
