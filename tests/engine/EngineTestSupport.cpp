/*
 * Supplies what the engine tests share: nodes and effects that record their calls, sample blocks,
 * ready-made blocks and splitters, fake services and resource files. A test fills a TestBlock,
 * hands its param() to a processor and then reads the buffers or collects them in an OutputScan.
 * The fake services install themselves on construction and clear the entry on destruction, so they
 * must outlive the engine that uses them.
 */
#include "EngineTestSupport.h"

#include "CustomModelFixtures.h"

#include "EncipheredText.h"
#include "ModelTestEnvironment.h"
#include "dsp/MultiChannelFx.h"
#include "engine/block/CFxs.h"
#include "engine/block/Splitter.h"
#include "engine/services/EngineServices.h"
#include "model/Utf8Conversion.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <thread>

namespace vexa::test
{
bool AddNode::Process(ProcessParam* p) noexcept
{
    // Stays set for the whole call, sleep included, so another thread can see whether it overlaps
    // with this one.
    inside = true;
    ++calls;
    inputData = p->inputs[0].data;
    outputData = p->outputs[0].data;
    firstInput = p->inputs[0][0];
    // NaN equals no number, so a test that expects a group input fails if none was passed.
    firstGroupInput =
        p->groupInputs != nullptr ? p->groupInputs[0][0] : std::numeric_limits<float>::quiet_NaN();
    if (sleepMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
    // A node that does not produce leaves the outputs alone and returns false, which tells the
    // caller to go on with the input.
    if (produces)
        for (int c = 0; c < p->channels; ++c)
            for (int k = 0; k < p->inputs[c].length; ++k)
                p->outputs[c][k] = p->inputs[c][k] + add;
    inside = false;
    return produces;
}

TestBlock::TestBlock(int frames, int channels)
{
    for (int c = 0; c < channels; ++c)
    {
        inputs[c].resizeTo(frames);
        outputs[c].resizeTo(frames);
    }
    // `pp` points into this object's own arrays, so the block must stay where it is while a
    // processor uses it. The arrays hold two channels at most.
    pp.channels = channels;
    pp.inputs = inputs;
    pp.outputs = outputs;
}

void TestBlock::fillInput(float value)
{
    for (int c = 0; c < pp.channels; ++c)
        for (int k = 0; k < inputs[c].length; ++k)
            inputs[c][k] = value;
}

void TestBlock::fillOutput(float value)
{
    for (int c = 0; c < pp.channels; ++c)
        for (int k = 0; k < outputs[c].length; ++k)
            outputs[c][k] = value;
}

void TestBlock::fillSines(long n, float amplitude)
{
    for (int c = 0; c < pp.channels; ++c)
    {
        // The step is 0.0144 radians per frame on channel 0 and 0.0216 on channel 1, so swapped
        // channels can be told apart.
        const float step = 0.0144f * (1.0f + 0.5f * static_cast<float>(c));
        // The phase follows from the block number: block 2 of 64 frames starts at frame 128. It
        // runs on smoothly only if the blocks have equal lengths.
        for (int k = 0; k < inputs[c].length; ++k)
            inputs[c][k] = amplitude * std::sin(step * static_cast<float>(n * inputs[c].length + k));
    }
}

void OutputScan::take(const TestBlock& block, bool wrote)
{
    for (int c = 0; c < block.pp.channels; ++c)
        for (int k = 0; k < block.inputs[c].length; ++k)
        {
            const float y = block.heard(c, k, wrote);
            finite = finite && std::isfinite(y);
            // std::max keeps the old value when y is NaN, so a NaN shows up in `finite` alone and
            // a test must check that as well.
            loudest = std::max(loudest, std::fabs(y));
            shaped = std::max(shaped, std::fabs(y - block.in(c, k)));
        }
}

CountingFx::CountingFx() = default;

void CountingFx::processBlock(const IFxCommon::ProcessParam& p) noexcept
{
    for (int c = 0; c < p.iChannels; ++c)
        for (int k = 0; k < p.iFrames; ++k)
            p.out[c][k] = p.in[c][k] + 1.0f;
}

const FxDescriptor& descriptorOf(const std::string& id)
{
    // The map owns its descriptors through pointers, so a reference given out earlier stays valid
    // as more are added. The lock lets several threads ask at once.
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<FxDescriptor>> made;
    std::lock_guard<std::mutex> guard(mutex);
    auto& slot = made[id];
    if (!slot)
        slot = std::make_unique<FxDescriptor>(utf8toWStr(id));
    return *slot;
}

std::unique_ptr<CFx> makeBlock(const std::string& id)
{
    return std::unique_ptr<CFx>(descriptorOf(id).createFx());
}

CFxMidiDeco* makeDeco(const std::string& id, bool active)
{
    // The decorator takes over the block, and the caller gets the decorator as a plain pointer to
    // hand on.
    auto* deco = new CFxMidiDeco(makeBlock(id).release(), false);
    if (active)
        deco->Activate(true);
    return deco;
}

void addBranches(Splitter& splitter)
{
    for (int j = 0; j < 2; ++j)
    {
        auto* branch = new CFxs();
        // Set while the branch is still empty, so every block inserted later belongs to it.
        branch->ownsItems = true;
        branch->Activate();
        AudioProcessor* node = branch;
        splitter.Insert(j, node);
    }
}

Splitter* makeSplitter(bool active)
{
    auto* splitter = new Splitter();
    // The branches go in first, so the splitter is never active without them.
    addBranches(*splitter);
    if (active)
        splitter->Activate(true);
    return splitter;
}

AudioProcessor::SystemParam settings(int sampleRate, int bufferSize, int channels, double bpm)
{
    AudioProcessor::SystemParam sp;
    sp.sampleRate = sampleRate;
    sp.bufferSize = bufferSize;
    sp.channels = channels;
    sp.bpm = bpm;
    return sp;
}

FakePresetServices::FakePresetServices(std::vector<std::string> list) : amps(std::move(list))
{
    EngineServices::setPresetServices(this);
}

FakePresetServices::~FakePresetServices()
{
    // Clears the entry and does not restore an earlier one, so two of these must not overlap.
    EngineServices::setPresetServices(nullptr);
}

FakeCustomFxServices::FakeCustomFxServices(std::vector<std::string> a, std::vector<std::string> p)
    : amps(std::move(a)), pedals(std::move(p))
{
    EngineServices::setCustomFxServices(this);
}

FakeCustomFxServices::~FakeCustomFxServices()
{
    EngineServices::setCustomFxServices(nullptr);
}

namespace
{
Json::Value toArray(const std::vector<std::string>& ids)
{
    // Starts as an array, so an empty list gives [] and not null.
    Json::Value array(Json::arrayValue);
    for (const std::string& id : ids)
        array.append(id);
    return array;
}
} // namespace

Json::Value FakeCustomFxServices::getAllVexaAmps()
{
    return toArray(amps);
}

Json::Value FakeCustomFxServices::getAllVexaDist()
{
    return toArray(pedals);
}

CFx* FakeCustomFxServices::createVexaAmp(const IFxDescriptor* d)
{
    ++made;
    auto* amp = new FakeVexaAmp(*d);
    // The hook runs before the block is handed over, so the engine never sees it without the
    // metadata a test wants it to have.
    if (onAmp)
        onAmp(*amp);
    return amp;
}

CFx* FakeCustomFxServices::createVexaDist(const IFxDescriptor* d)
{
    ++made;
    auto* pedal = new FakeVexaDist(*d);
    if (onPedal)
        onPedal(*pedal);
    return pedal;
}

bool FakeCustomFxServices::isVexaAmpWithId(const std::string& id, const std::string& file)
{
    // The identifier must match as a whole, so "../AMP-NEW" is not found when "AMP-NEW" is listed.
    return file == "data.json" && ampFolders.count(id) > 0;
}

bool FakeCustomFxServices::isVexaDistWithId(const std::string& id, const std::string& file)
{
    return file == "data.json" && pedalFolders.count(id) > 0;
}

void writeResource(const std::string& relativePath, const std::string& bytes)
{
    const std::filesystem::path path = std::filesystem::path(testRoot()) / "resources" / relativePath;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream is closed at the end of the statement, so the file is complete on
    // return. Binary mode keeps line breaks as given.
    std::ofstream(path, std::ios::binary) << bytes;
}

void removeResource(const std::string& relativePath)
{
    // A file that does not exist is no error here.
    std::filesystem::remove(std::filesystem::path(testRoot()) / "resources" / relativePath);
}

std::string enciphered(const std::string& plain)
{
    return encipheredText(plain, "gear");
}

bool allFinite(const AutoBuffer& b)
{
    // An empty buffer counts as finite.
    for (int k = 0; k < b.length; ++k)
        if (!std::isfinite(b[k]))
            return false;
    return true;
}
} // namespace vexa::test
